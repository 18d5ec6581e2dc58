#pragma once
// Whole requests on POSIX descriptors: partial transfers and interruptions
// are retried.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes read (fewer only at the end of the file); -1 on failure.
int64_t ReadWholeRequest(int handle, void* buffer, size_t count) noexcept;
// Bytes written, all of them unless -1 (failure).
int64_t WriteWholeRequest(int handle, const void* data, size_t count) noexcept;
void CloseHandle(int& handle) noexcept;

// What OpenRegularFileHandle answers for a path that names something other
// than a regular file or a folder: a pipe, a socket, a device.
constexpr int kNotARegularFile = -1;

// Opens the regular file of the path with the flags (O_RDONLY, or O_WRONLY
// with O_CREAT, O_TRUNC, ...) and never waits: a pipe, a socket or a device
// is refused before it is opened or, when it took the path's place since,
// before a byte moves. -1 on failure, `error` then holding the errno value
// (EISDIR for a folder) or kNotARegularFile.
int OpenRegularFileHandle(const char* path, int flags, mode_t mode, int& error) noexcept;
// The failure as a line ends with it: "is a directory", "not a regular
// file", "permission denied".
std::string OpenFailureText(int error);
