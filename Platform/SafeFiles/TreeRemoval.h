#pragma once
// Removes a folder with everything below it, reached as RootedPath.h says:
// a link inside is removed, never followed, and a link in the folder's own
// place or on the way to it is refused.
#include <string_view>

// Depth first; the first entry that cannot go stops the walk and the answer
// is false (what went before stays gone).
bool RemoveFolderTree(std::string_view path);
