#pragma once
// Whether an installed file is in use. Without mandatory file locks a file
// counts as in use when it exists and cannot be opened for reading and
// writing, or when a process of this user maps it (as a running host maps
// the engine's library). A missing file is not in use and is never made.
#include "Platform/Process/MappedFileUsers.h"

#include <vector>

bool IsFileInUse(const char* path);

// The processes of this user that map any of the files.
std::vector<ProcessEntry> FindFileUsers(const std::vector<std::string>& paths);
