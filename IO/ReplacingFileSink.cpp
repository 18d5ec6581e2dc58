/*
 * Passes written bytes to a replacement file and turns its failures into exceptions. The
 * constructor converts the path and opens the replacement, Write adds to it, and Commit puts it in
 * place.
 */
#include "IO/ReplacingFileSink.h"

#include "Common/Code/Utf8.h"
#include "IO/IOError.h"
#include "IO/NativePath.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// "cannot write PATH: the system's reason", for the person who asked.
[[noreturn]] void ThrowWriteFailure(const std::string& path, int error)
{
    const std::string reason = "cannot write " + path + ": " + std::strerror(error);
    std::u16string wide;
    // When the message does not convert to UTF-16, only the text after the last ": " is kept, each
    // byte widened to one character.
    if (!TryUtf8ToUtf16(reason, wide))
        wide = u"cannot write the file: " + std::u16string(reason.begin() + reason.rfind(": ") + 2, reason.end());
    ThrowIOException(WideString(std::u16string_view(wide)));
}

std::string NativeTarget(const WideString& path)
{
    std::string native;
    if (!TryGetNativePath(path, native))
        ThrowIOException();
    return native;
}

// A new file gets the mode any file the process makes gets.
constexpr mode_t kNewFileMode = 0666;

} // namespace

// path_ is declared before replacement_, so it is ready when replacement_ is built from it.
ReplacingFileSink::ReplacingFileSink(const WideString& path)
    : path_(NativeTarget(path)), replacement_(path_)
{
    // errno is read at once, before another call can change it.
    if (!replacement_.Open(kNewFileMode))
        ThrowWriteFailure(path_, errno);
}

int32_t ReplacingFileSink::Write(const void* data, int32_t count)
{
    // Tested before the pointer, so an empty write may pass null.
    if (count == 0)
        return 0;
    if (count < 0 || !data)
        ThrowIOException();
    if (!replacement_.Write(std::string_view(static_cast<const char*>(data), static_cast<size_t>(count))))
        ThrowWriteFailure(path_, errno);
    return count;
}

void ReplacingFileSink::Commit()
{
    if (!replacement_.Commit())
        ThrowWriteFailure(path_, errno);
}
