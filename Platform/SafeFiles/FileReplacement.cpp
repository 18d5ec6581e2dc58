#include "Platform/SafeFiles/FileReplacement.h"

#include "Platform/SafeFiles/RegularFile.h"
#include "Platform/SafeFiles/RootedPath.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

constexpr int kNameAttempts = 16;

std::string RandomSuffix()
{
    uint32_t value = 0;
    if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value))
        value = static_cast<uint32_t>(getpid()) ^ static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&value));
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Nothing but a regular file or a link may stand where the new file goes.
bool IsReplaceable(int folder, const std::string& name)
{
    struct stat status {};
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
        return true;
    errno = EINVAL;
    return false;
}

} // namespace

FileReplacement::FileReplacement(std::string target)
    : target_(std::move(target))
{
}

FileReplacement::~FileReplacement()
{
    Discard();
}

bool FileReplacement::Open(mode_t newFileMode)
{
    Discard();
    if (target_.empty() || target_.back() == '/') {
        errno = EINVAL;
        return false;
    }
    std::optional<RootedEntry> entry = ReachEntry(target_);
    if (!entry)
        return false;
    folder_ = std::move(entry->folder);
    targetName_ = std::move(entry->name);
    if (!IsReplaceable(folder_.Get(), targetName_))
        return false;
    struct stat previous {};
    const bool hasPrevious = fstatat(folder_.Get(), targetName_.c_str(), &previous, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(previous.st_mode);
    const mode_t mode = hasPrevious ? (previous.st_mode & 0777) : newFileMode;
    const std::string directory = target_.substr(0, target_.rfind('/') + 1);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = "." + targetName_ + "." + RandomSuffix();
        const int file
            = openat(folder_.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0 && errno == EEXIST)
            continue;
        if (file < 0)
            return false;
        file_ = FileDescriptor(file);
        temporaryName_ = name;
        temporaryPath_ = directory + name;
        return SetMode(mode) || (Discard(), false);
    }
    return false;
}

bool FileReplacement::Write(std::string_view bytes)
{
    return file_.IsOpen() && WriteAllBytes(file_.Get(), bytes);
}

bool FileReplacement::SetMode(mode_t mode)
{
    return file_.IsOpen() && fchmod(file_.Get(), mode) == 0;
}

bool FileReplacement::Commit()
{
    if (!file_.IsOpen())
        return false;
    const bool synced = fsync(file_.Get()) == 0;
    if (!file_.Reset() || !synced || !IsReplaceable(folder_.Get(), targetName_)
        || renameat(folder_.Get(), temporaryName_.c_str(), folder_.Get(), targetName_.c_str()) != 0) {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    temporaryName_.clear();
    temporaryPath_.clear();
    return true;
}

void FileReplacement::Discard()
{
    file_.Reset();
    if (!temporaryName_.empty()) {
        unlinkat(folder_.Get(), temporaryName_.c_str(), 0);
        temporaryName_.clear();
        temporaryPath_.clear();
    }
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes)
{
    FileReplacement replacement(path);
    return replacement.Open() && replacement.Write(bytes) && replacement.Commit();
}
