/*
 * Installs a set of files together and puts the old ones back when one of them fails. Stage copies
 * each source into a temporary file beside its target; Commit then gives each old file a second,
 * hidden name and renames the new file over the target. RollBack works back from the hidden names,
 * while Finish deletes them. The destructor rolls back, so a commit lasts only if Finish has
 * emptied placements_ first.
 */
#include "_Win32/Installer/FilePlacement.h"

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
        // The mark stands at the start of the file, so only the first chunk is tested; a first
        // read under 4 bytes gives false.
        if (first)
            elf = StartsLikeElf(buffer, static_cast<size_t>(read));
        first = false;
        if (!replacement.Write(std::string_view(buffer, static_cast<size_t>(read))))
            return errno != 0 ? errno : EIO;
    }
}

std::string HiddenNameBeside(const std::string& target, int attempt)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole target is the name.
    // In process 42, attempt 0 turns /a/b.so into /a/.b.so.previous.42.0.
    const size_t slash = target.rfind('/');
    const std::string directory = target.substr(0, slash + 1);
    const std::string name = target.substr(slash + 1);
    return directory + "." + name + ".previous." + std::to_string(getpid()) + "." + std::to_string(attempt);
}

} // namespace

FilePlacement::~FilePlacement()
{
    RollBack();
}

int FilePlacement::Stage(const std::string& source, const std::string& target)
{
    const int file = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return errno;
    auto replacement = std::make_unique<FileReplacement>(target);
    int error = 0;
    bool elf = false;
    // Open can fail without setting errno, as for a target ending in a slash, so EIO stands in for
    // 0.
    if (!replacement->Open())
        error = errno != 0 ? errno : EIO;
    else
        error = CopyInto(file, *replacement, elf);
    close(file);
    // FileReplacement gives its file mode 0644, which lacks the execute bits.
    if (error == 0 && elf && chmod(replacement->GetTemporaryPath().c_str(), 0755) != 0)
        error = errno;
    if (error != 0) {
        replacement->Discard();
        return error;
    }
    Placement placement;
    placement.target = target;
    placement.replacement = std::move(replacement);
    struct stat status {};
    placement.hadPrevious = lstat(target.c_str(), &status) == 0;
    placements_.push_back(std::move(placement));
    return 0;
}

bool FilePlacement::KeepPrevious(Placement& placement)
{
    if (!placement.hadPrevious)
        return true;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string hidden = HiddenNameBeside(placement.target, attempt);
        // A second name for the old file (a link in its place stays a link).
        if (linkat(AT_FDCWD, placement.target.c_str(), AT_FDCWD, hidden.c_str(), 0) == 0) {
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
        if (placement.placed)
            continue;
        if (!KeepPrevious(placement) || !placement.replacement->Commit()) {
            // Copied out before RollBack clears placements_ and leaves the reference dangling.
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
    // Goes newest first: when one target was staged twice, its oldest file must be restored last.
    for (auto placement = placements_.rbegin(); placement != placements_.rend(); ++placement) {
        if (placement->placed) {
            if (!placement->previous.empty())
                std::rename(placement->previous.c_str(), placement->target.c_str());
            else if (!placement->hadPrevious)
                unlink(placement->target.c_str());
        } else {
            // Both names still belong to the same old file here, and rename between two links of
            // one file does nothing, so the hidden name is unlinked instead.
            if (!placement->previous.empty())
                unlink(placement->previous.c_str());
            placement->replacement->Discard();
        }
    }
    placements_.clear();
}

void FilePlacement::Finish()
{
    for (Placement& placement : placements_) {
        if (!placement.previous.empty())
            unlink(placement.previous.c_str());
        if (!placement.placed)
            placement.replacement->Discard();
    }
    placements_.clear();
}

bool FilePlacement::BringsNewFile(const std::string& target) const
{
    for (const Placement& placement : placements_) {
        if (placement.target == target)
            return !placement.hadPrevious;
    }
    return false;
}
