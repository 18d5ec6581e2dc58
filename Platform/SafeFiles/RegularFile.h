#pragma once
// Regular files opened without surprises: a link in the file's place is
// never followed, a pipe or a device is never waited on, and anything but a
// regular file is refused before a byte is read or written.
#include "Platform/SafeFiles/FileDescriptor.h"

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The file of the path (reached as RootedPath.h says), opened with the
// flags (O_RDONLY, or O_WRONLY with O_APPEND, O_CREAT, ...). Closed, errno
// set, when it cannot be opened or is no regular file (EINVAL).
FileDescriptor OpenRegularFile(std::string_view path, int flags, mode_t mode = 0644);

// The same for a name in an open folder.
FileDescriptor OpenRegularFileAt(int folder, const std::string& name, int flags, mode_t mode = 0644);

// The open file's bytes from where it stands; none when a read fails or
// there are more than maxBytes.
std::optional<std::string> ReadAllBytes(int file, size_t maxBytes);

// Writes every byte; false when a write fails.
bool WriteAllBytes(int file, std::string_view bytes);
