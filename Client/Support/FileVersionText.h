#pragma once
// The file version of a module as text, "major.minor.release.build", read
// from its version information without loading it.
#include "Common/Code/NarrowString.h"

// False, with text emptied, when the file (UTF-8 path) has no version.
bool GetFileVersionText(const char* path, NarrowString& text);
