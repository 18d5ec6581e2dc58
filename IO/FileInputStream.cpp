/*
 * Reads a local file through one POSIX descriptor. The constructor makes the path native and opens
 * it or raises, so an object starts out open. Close and the destructor both go through
 * CloseHandle, which leaves the handle at -1; from then on Seek, Read and GetSize raise.
 */
#include "IO/FileInputStream.h"

#include "IO/FileHandle.h"
#include "IO/IOError.h"
#include "IO/NativePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileInputStream::FileInputStream(const WideString& path)
{
    std::string native;
    if (!TryGetNativePath(path, native))
        ThrowIOException(u"the path cannot be named on this system");
    int error = 0;
    const int handle = OpenRegularFileHandle(native.c_str(), O_RDONLY, 0, error);
    if (handle < 0)
        ThrowIOException(WideString(OpenFailureText(error).c_str()));
    ::posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
    handle_ = handle;
}

FileInputStream::~FileInputStream()
{
    CloseHandle(handle_);
}

int32_t FileInputStream::Seek(int32_t origin, int32_t offset)
{
    CheckSeekOrigin(origin);
    if (handle_ < 0)
        ThrowIOException();
    // Whatever is not the start or the current position becomes SEEK_END, which holds only because
    // CheckSeekOrigin has already refused other values.
    const int whence = origin == kSeekFromStart ? SEEK_SET : origin == kSeekFromCurrent ? SEEK_CUR : SEEK_END;
    // Only the sign of the answer counts: the new position may not fit 32 bits, so it is not
    // passed on.
    if (::lseek(handle_, offset, whence) < 0)
        ThrowIOException();
    return 0;
}

int32_t FileInputStream::Read(void* buffer, int32_t count)
{
    if (handle_ < 0)
        ThrowIOException();
    // The handle is tested before this, so a closed stream raises even for an empty request.
    if (count <= 0)
        return 0;
    if (!buffer)
        ThrowIOException();
    const int64_t read = ReadWholeRequest(handle_, buffer, static_cast<size_t>(count));
    if (read < 0)
        ThrowIOException();
    return static_cast<int32_t>(read);
}

void FileInputStream::Close()
{
    CloseHandle(handle_);
}

int64_t FileInputStream::GetSize() const
{
    struct stat status {};
    if (handle_ < 0 || ::fstat(handle_, &status) != 0)
        ThrowIOException();
    return static_cast<int64_t>(status.st_size);
}
