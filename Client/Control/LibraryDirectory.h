#pragma once
// The file that holds the control's code (the engine library, or the
// program it is linked into) and its directory; empty when unknown.
#include <string>

std::string ControlLibraryPath();
std::string ControlLibraryDirectory();
