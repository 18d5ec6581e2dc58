#include "IO/FileHandle.h"

#include "Common/Code/SystemErrorText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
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

namespace {
// 0 for a regular file; otherwise what OpenRegularFileHandle answers.
int KindError(const struct stat& status) noexcept
{
    if (S_ISREG(status.st_mode))
        return 0;
    return S_ISDIR(status.st_mode) ? EISDIR : kNotARegularFile;
}
} // namespace

int OpenRegularFileHandle(const char* path, int flags, mode_t mode, int& error) noexcept
{
    // Opening a device may do something by itself, and a socket file does
    // not open at all: what the path names is looked at first.
    struct stat status {};
    if (::stat(path, &status) == 0 && KindError(status) != 0) {
        error = KindError(status);
        return -1;
    }
    // Without O_NONBLOCK a pipe that took the file's place since would hold
    // the open until a writer (or reader) comes, maybe never.
    int handle = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (handle < 0) {
        error = errno;
        return -1;
    }
    if (::fstat(handle, &status) != 0) {
        error = errno;
        CloseHandle(handle);
        return -1;
    }
    if (KindError(status) != 0) {
        error = KindError(status);
        CloseHandle(handle);
        return -1;
    }
    // Reads and writes of a regular file never wait anyway.
    ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    error = 0;
    return handle;
}

std::string OpenFailureText(int error)
{
    return error == kNotARegularFile ? std::string("not a regular file") : SystemErrorText(error);
}
