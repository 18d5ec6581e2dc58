#include "Platform/Cabinet/CabinetOutputFolder.h"

#include "Platform/Cabinet/CabinetEntryName.h"
#include "Platform/SafeFiles/RootedPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

namespace {

constexpr int kPrivateFolderAttempts = 16;

std::string RandomFolderName()
{
    std::random_device source;
    char name[32];
    std::snprintf(name, sizeof name, ".cabinet-%08x%08x", source(), source());
    return name;
}

} // namespace

CabinetOutputFolder::~CabinetOutputFolder()
{
    for (const auto& [name, file] : created_) {
        if (file >= 0)
            close(file);
        unlinkat(private_, name.c_str(), 0);
    }
    if (private_ >= 0) {
        close(private_);
        unlinkat(destination_.Get(), privateName_.c_str(), AT_REMOVEDIR);
    }
}

bool CabinetOutputFolder::Open(const std::string& destination)
{
    if (destination_.IsOpen() || destination.empty())
        return false;
    destination_ = OpenRootedFolder(destination);
    if (!destination_.IsOpen())
        return false;
    for (int attempt = 0; attempt < kPrivateFolderAttempts; ++attempt) {
        const std::string name = RandomFolderName();
        if (mkdirat(destination_.Get(), name.c_str(), 0700) == 0) {
            privateName_ = name;
            private_ = openat(destination_.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (private_ < 0)
                unlinkat(destination_.Get(), name.c_str(), AT_REMOVEDIR);
            return private_ >= 0;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

int CabinetOutputFolder::Create(const std::string& name)
{
    if (private_ < 0 || !IsPlainCabinetEntryName(name) || created_.count(name) != 0)
        return -1;
    const int file = openat(private_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file >= 0)
        created_.emplace(name, file);
    return file;
}

bool CabinetOutputFolder::Seal(const std::string& name, bool readOnly, std::optional<std::time_t> modified)
{
    const auto found = created_.find(name);
    if (found == created_.end() || found->second < 0)
        return false;
    const int file = std::exchange(found->second, -1);
    bool done = fchmod(file, readOnly ? 0444 : 0644) == 0;
    if (done && modified) {
        const timespec times[2] = {{*modified, 0}, {*modified, 0}};
        done = futimens(file, times) == 0;
    }
    return close(file) == 0 && done;
}

bool CabinetOutputFolder::Commit(const std::string& name)
{
    const auto found = created_.find(name);
    if (found == created_.end() || found->second >= 0)
        return false;
    created_.erase(found);
    struct stat target {};
    bool done = false;
    if (fstatat(destination_.Get(), name.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0)
        done = S_ISREG(target.st_mode);
    else
        done = errno == ENOENT;
    if (done)
        done = renameat(private_, name.c_str(), destination_.Get(), name.c_str()) == 0;
    if (!done)
        unlinkat(private_, name.c_str(), 0);
    return done;
}
