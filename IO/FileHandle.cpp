#include "IO/FileHandle.h"

#include <cerrno>
#include <unistd.h>

int64_t ReadWholeRequest(int handle, void* buffer, size_t count) noexcept
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t total = 0;
    while (total < count) {
        const ssize_t read = ::read(handle, bytes + total, count - total);
        if (read < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (read == 0)
            break;
        total += static_cast<size_t>(read);
    }
    return static_cast<int64_t>(total);
}

int64_t WriteWholeRequest(int handle, const void* data, size_t count) noexcept
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t total = 0;
    while (total < count) {
        const ssize_t written = ::write(handle, bytes + total, count - total);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (written == 0)
            return -1;
        total += static_cast<size_t>(written);
    }
    return static_cast<int64_t>(total);
}

void CloseHandle(int& handle) noexcept
{
    if (handle >= 0)
        ::close(handle);
    handle = -1;
}
