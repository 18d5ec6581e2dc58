#pragma once
// Renames and deletions of single entries, reached as RootedPath.h says: a
// link on the way is never followed, and only what the operation names
// (a regular file, or an empty real folder) is touched.
#include <string_view>

// Whether the regular file at source can be renamed to target: both
// folders are there, and nothing but a regular file or a link (replaced,
// never followed) stands at target.
bool CanRenameFile(std::string_view source, std::string_view target);

// Renames the regular file when CanRenameFile allows it.
bool RenameFile(std::string_view source, std::string_view target);

// Removes a regular file or an empty real folder; a link or anything else
// is left alone (false).
bool DeleteFileOrEmptyFolder(std::string_view path);
