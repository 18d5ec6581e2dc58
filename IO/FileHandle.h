#pragma once
// Whole requests on POSIX descriptors: partial transfers and interruptions
// are retried.
#include <cstddef>
#include <cstdint>

// Bytes read (fewer only at the end of the file); -1 on failure.
int64_t ReadWholeRequest(int handle, void* buffer, size_t count) noexcept;
// Bytes written, all of them unless -1 (failure).
int64_t WriteWholeRequest(int handle, const void* data, size_t count) noexcept;
void CloseHandle(int& handle) noexcept;
