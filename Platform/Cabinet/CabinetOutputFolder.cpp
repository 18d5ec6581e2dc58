/*
 * Takes each file through Create, Seal and Commit, in that order, with its state kept in created_
 * under its name. Create opens it in the private folder, Seal sets mode and time and ends the
 * writing, and Commit moves it into the destination and drops the record. Open has to succeed
 * before any of this, because Create refuses to work without the private folder. Both folders are
 * held as open descriptors that the file replacements share.
 */
#include "Platform/Cabinet/CabinetOutputFolder.h"

#include "Platform/Cabinet/CabinetEntryName.h"
#include "Platform/SafeFiles/RootedPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <tuple>

namespace {

constexpr int kPrivateFolderAttempts = 16;
// Only the owner sees a file while it is written; sealing gives it its own.
constexpr mode_t kWritingMode = 0600;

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
    // Each unplaced file leaves the private folder before the folder goes.
    created_.clear();
    // private_ is set only after the folder was made and opened, so null means there is none to
    // remove. AT_REMOVEDIR removes an empty folder only, hence the clearing first.
    if (private_)
        unlinkat(destination_->Get(), privateName_.c_str(), AT_REMOVEDIR);
}

bool CabinetOutputFolder::Open(const std::string& destination)
{
    // One object serves one destination: once a folder is held, a further Open is refused.
    if (destination_ || destination.empty())
        return false;
    FileDescriptor folder = OpenRootedFolder(destination);
    if (!folder.IsOpen())
        return false;
    destination_ = std::make_shared<const FileDescriptor>(std::move(folder));
    // A name already taken (EEXIST) leads to another random one, up to 16 times; any other error
    // ends the search at once.
    for (int attempt = 0; attempt < kPrivateFolderAttempts; ++attempt) {
        const std::string name = RandomFolderName();
        if (mkdirat(destination_->Get(), name.c_str(), 0700) == 0) {
            // O_NOFOLLOW and O_DIRECTORY make this fail if a link or a file has taken the new
            // folder's name since mkdirat.
            FileDescriptor opened(
                openat(destination_->Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!opened.IsOpen()) {
                unlinkat(destination_->Get(), name.c_str(), AT_REMOVEDIR);
                return false;
            }
            privateName_ = name;
            private_ = std::make_shared<const FileDescriptor>(std::move(opened));
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

int CabinetOutputFolder::Create(const std::string& name)
{
    if (!private_ || !IsPlainCabinetEntryName(name) || created_.count(name) != 0)
        return -1;
    // Piecewise, so that the FileReplacement is built in its map node and needs no copy or move.
    const auto made = created_.emplace(std::piecewise_construct, std::forward_as_tuple(name),
                                       std::forward_as_tuple(destination_, name,
                                                             ReplacementOptions{.link = LinkAtTarget::Refuse,
                                                                                .staging = private_}));
    FileReplacement& file = made.first->second;
    if (!file.Open(kWritingMode)) {
        // Without the record gone, a later Create of the same name would be refused as a
        // duplicate.
        created_.erase(made.first);
        return -1;
    }
    return file.GetFile();
}

bool CabinetOutputFolder::Seal(const std::string& name, bool readOnly, std::optional<std::time_t> modified)
{
    const auto found = created_.find(name);
    if (found == created_.end() || !found->second.IsOpen())
        return false;
    FileReplacement& file = found->second;
    bool done = file.SetMode(readOnly ? 0444 : 0644);
    if (done && modified) {
        const timespec times[2] = {{*modified, 0}, {*modified, 0}};
        done = futimens(file.GetFile(), times) == 0;
    }
    // FinishWriting stands first so that it runs even when the mode or time could not be set; the
    // other way round, && would skip it.
    return file.FinishWriting() && done;
}

bool CabinetOutputFolder::Commit(const std::string& name)
{
    const auto found = created_.find(name);
    if (found == created_.end() || found->second.IsOpen())
        return false;
    const bool done = found->second.Commit();
    // The record goes whether or not the rename worked, so a failed Commit cannot be repeated
    // without a new Create.
    created_.erase(found);
    return done;
}
