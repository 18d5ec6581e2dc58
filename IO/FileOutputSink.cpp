/*
 * Sends each write straight to one descriptor and keeps nothing back, which is why Flush has no
 * work. Opening truncates an existing file before a byte is written.
 */
#include "IO/FileOutputSink.h"

#include "IO/FileHandle.h"
#include "IO/IOError.h"
#include "IO/NativePath.h"

#include <fcntl.h>

FileOutputSink::FileOutputSink(const WideString& path)
{
    std::string native;
    if (!TryGetNativePath(path, native))
        ThrowIOException(u"the path cannot be named on this system");
    int error = 0;
    handle_ = OpenRegularFileHandle(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666, error);
    if (handle_ < 0)
        ThrowIOException(WideString(OpenFailureText(error).c_str()));
}

FileOutputSink::~FileOutputSink()
{
    CloseHandle(handle_);
}

int32_t FileOutputSink::Write(const void* data, int32_t count)
{
    // Tested before the handle and the pointer, so an empty write succeeds even after Close or
    // with null data.
    if (count == 0)
        return 0;
    if (handle_ < 0 || count < 0 || !data)
        ThrowIOException();
    // A failure partway can leave the first bytes in the file; the caller learns only that the
    // write failed.
    if (WriteWholeRequest(handle_, data, static_cast<size_t>(count)) != count)
        ThrowIOException();
    return count;
}

void FileOutputSink::Close()
{
    CloseHandle(handle_);
}
