/*
 * Replaces a group of files so that either all change or none do. Stage writes each new file
 * through a FileReplacement without touching the target, Commit renames them into place while
 * keeping the old files under hidden names, and Finish deletes those. RollBack undoes whatever has
 * been done so far, and the destructor calls it, so a placement dropped without Finish restores
 * the previous files. Both Finish and RollBack empty the list, which makes a later call harmless.
 */
#include "Installer/FilePlacement.h"

#include "Platform/SafeFiles/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kCopyChunk = 64 * 1024;
constexpr int kNameAttempts = 100;

bool StartsLikeElf(const char* bytes, size_t size)
{
    // The literal is split because E is a hexadecimal digit and would otherwise be read as part of
    // the \x escape.
    return size >= 4 && std::string_view(bytes, 4) == "\x7f" "ELF";
}

// Copies the open file into the replacement; 0 or the error number.
int CopyInto(int source, FileReplacement& replacement, bool& elf)
{
    char buffer[kCopyChunk];
    bool first = true;
    for (;;) {
        const ssize_t read = ::read(source, buffer, sizeof buffer);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return errno;
        if (read == 0)
            return 0;
        // Only the first chunk can hold the file's header. An empty source never gets here and
        // leaves the caller's value unchanged.
        if (first)
            elf = StartsLikeElf(buffer, static_cast<size_t>(read));
        first = false;
        if (!replacement.Write(std::string_view(buffer, static_cast<size_t>(read))))
            return errno != 0 ? errno : EIO;
    }
}

std::string HiddenNameBeside(const std::string& name, int attempt)
{
    // For libfoo.so in process 412 the first attempt gives .libfoo.so.previous.412.0.
    return "." + name + ".previous." + std::to_string(getpid()) + "." + std::to_string(attempt);
}

} // namespace

FilePlacement::~FilePlacement()
{
    RollBack();
}

int FilePlacement::Stage(const std::string& source, const std::string& target)
{
    const FileDescriptor file = OpenRegularFile(source, O_RDONLY);
    if (!file.IsOpen())
        return errno;
    // A link planted at a target gives way to the installed file.
    auto replacement = std::make_unique<FileReplacement>(
        target, ReplacementOptions{.link = LinkAtTarget::Replace, .staging = nullptr});
    int error = 0;
    bool elf = false;
    if (!replacement->Open())
        error = errno != 0 ? errno : EIO;
    else
        error = CopyInto(file.Get(), *replacement, elf);
    // Programs and libraries are executable; a new file is readable by all
    // whatever the installer's umask; a replaced one keeps its permissions.
    if (error == 0 && (elf || !replacement->ReplacesFile()) && !replacement->SetMode(elf ? 0755 : 0644))
        error = errno;
    if (error != 0) {
        replacement->Discard();
        return error;
    }
    Placement placement;
    placement.target = target;
    struct stat status {};
    // Looks at the entry itself without following it, so even a dangling link counts as a previous
    // file to keep.
    placement.hadPrevious = fstatat(replacement->GetFolder(), replacement->GetTargetName().c_str(), &status,
                                    AT_SYMLINK_NOFOLLOW) == 0;
    placement.replacement = std::move(replacement);
    placements_.push_back(std::move(placement));
    return 0;
}

// Gives the old file a second name in the same folder, so the target never goes missing before the
// rename replaces it. A hidden name already taken moves on to the next number; any other error
// ends the attempts.
bool FilePlacement::KeepPrevious(Placement& placement)
{
    if (!placement.hadPrevious)
        return true;
    const int folder = placement.replacement->GetFolder();
    const std::string& name = placement.replacement->GetTargetName();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string hidden = HiddenNameBeside(name, attempt);
        // A second name for the old file (a link in its place stays a link).
        if (linkat(folder, name.c_str(), folder, hidden.c_str(), 0) == 0) {
            placement.previous = hidden;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool FilePlacement::Commit(std::string& failedTarget)
{
    for (Placement& placement : placements_) {
        // Entries placed by an earlier Commit are passed over, so further files can be staged and
        // committed afterwards.
        if (placement.placed)
            continue;
        if (!KeepPrevious(placement) || !placement.replacement->Commit()) {
            // Copied out first, because RollBack clears the list that this placement belongs to.
            failedTarget = placement.target;
            RollBack();
            return false;
        }
        placement.placed = true;
    }
    return true;
}

void FilePlacement::RollBack()
{
    // Newest first: a target placed twice steps back through its intermediate file to the oldest
    // one.
    for (auto placement = placements_.rbegin(); placement != placements_.rend(); ++placement) {
        const int folder = placement->replacement->GetFolder();
        const char* name = placement->replacement->GetTargetName().c_str();
        if (placement->placed) {
            // Renaming the hidden name over the target restores the old file in one step. A target
            // that had no previous file is simply removed.
            if (!placement->previous.empty())
                renameat(folder, placement->previous.c_str(), folder, name);
            else if (!placement->hadPrevious)
                unlinkat(folder, name, 0);
        } else {
            // The target still is the old file here, so only its extra name has to go.
            if (!placement->previous.empty())
                unlinkat(folder, placement->previous.c_str(), 0);
            placement->replacement->Discard();
        }
    }
    placements_.clear();
}

void FilePlacement::Finish()
{
    for (Placement& placement : placements_) {
        if (!placement.previous.empty())
            unlinkat(placement.replacement->GetFolder(), placement.previous.c_str(), 0);
        if (!placement.placed)
            placement.replacement->Discard();
    }
    placements_.clear();
}

// Answers from what Stage saw at the target. A target that was not staged, such as an up-to-date
// file, gives false, as does any target after RollBack or Finish.
bool FilePlacement::BringsNewFile(const std::string& target) const
{
    for (const Placement& placement : placements_) {
        if (placement.target == target)
            return !placement.hadPrevious;
    }
    return false;
}
