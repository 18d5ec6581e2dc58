#include "IO/ReplacingFileSink.h"

#include "IO/FileHandle.h"
#include "IO/IOError.h"
#include "IO/NativePath.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

ReplacingFileSink::ReplacingFileSink(const WideString& path)
{
    if (!TryGetNativePath(path, target_) || target_.empty())
        ThrowIOException();
    std::string pattern = target_ + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    handle_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (handle_ < 0)
        ThrowIOException();
    temporary_ = name.data();
    // mkstemp makes the file private; give it the mode a new file would get.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(handle_, 0666 & ~mask);
}

ReplacingFileSink::~ReplacingFileSink() { Discard(); }

int32_t ReplacingFileSink::Write(const void* data, int32_t count)
{
    if (count == 0)
        return 0;
    if (handle_ < 0 || count < 0 || !data)
        ThrowIOException();
    if (WriteWholeRequest(handle_, data, static_cast<size_t>(count)) != count)
        ThrowIOException();
    return count;
}

void ReplacingFileSink::Close() { Discard(); }

void ReplacingFileSink::Commit()
{
    if (handle_ < 0)
        ThrowIOException();
    const bool synced = ::fsync(handle_) == 0;
    const bool closed = ::close(handle_) == 0;
    handle_ = -1;
    if (!synced || !closed || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Discard();
        ThrowIOException();
    }
    temporary_.clear();
}

void ReplacingFileSink::Discard() noexcept
{
    CloseHandle(handle_);
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}
