#pragma once
// The directory of the file that holds the control's code (the engine
// library, or the program it is linked into); empty when unknown.
#include <string>

std::string ControlLibraryDirectory();
