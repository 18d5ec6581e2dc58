#include "Platform/Version/FileByteSource.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileByteSource::FileByteSource(const char* path)
{
    if (!path)
        return;
    // Non-blocking, so a FIFO planted under the name cannot stall the open.
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0)
        return;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        close(descriptor);
        return;
    }
    descriptor_ = descriptor;
    size_ = static_cast<uint64_t>(status.st_size);
}

FileByteSource::~FileByteSource()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

bool FileByteSource::Read(uint64_t offset, void* out, size_t count) const
{
    if (descriptor_ < 0 || !Contains(offset, count))
        return false;
    auto* bytes = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < count) {
        const ssize_t got = pread(descriptor_, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // A file that shrank since it was opened ends the read early.
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}
