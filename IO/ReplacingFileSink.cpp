#include "IO/ReplacingFileSink.h"

#include "IO/IOError.h"
#include "IO/NativePath.h"

#include <string>
#include <string_view>

namespace {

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

ReplacingFileSink::ReplacingFileSink(const WideString& path)
    : replacement_(NativeTarget(path))
{
    if (!replacement_.Open(kNewFileMode))
        ThrowIOException();
}

int32_t ReplacingFileSink::Write(const void* data, int32_t count)
{
    if (count == 0)
        return 0;
    if (count < 0 || !data
        || !replacement_.Write(std::string_view(static_cast<const char*>(data), static_cast<size_t>(count))))
        ThrowIOException();
    return count;
}

void ReplacingFileSink::Commit()
{
    if (!replacement_.Commit())
        ThrowIOException();
}
