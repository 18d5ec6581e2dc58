#pragma once
// Where the system keeps temporary files and the files of loaded modules.
// Paths are UTF-8, as the operating system takes them.
#include <string>

// TMPDIR when it holds an absolute path, else /tmp; always ends with '/'.
std::string TemporaryDirectoryPath();

// The absolute file name of the program or shared library that holds the
// address (any function or object of it); with null, of the one that holds
// this code. Empty when no loaded module holds the address.
std::string ModuleFilePath(const void* addressInModule);
