/*
 * Replaces a file by filling a temporary one and renaming it over the target, so a reader finds
 * either the old contents or the new. Open finds the target and creates the temporary file, Write
 * fills it, and Commit syncs, closes and renames it. A non-empty temporaryName_ means there is a
 * file to remove, which Discard does after a failure or on destruction. Methods that fail return
 * false with the reason in errno, so cleanup must not disturb it.
 */
#include "Platform/SafeFiles/FileReplacement.h"

#include "Platform/SafeFiles/RegularFile.h"
#include "Platform/SafeFiles/RootedPath.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

// Bounds the retries when a name is already taken; other errors end the search at once.
constexpr int kNameAttempts = 16;
// Leaves room in a file name's 255 bytes for the dot and the suffix.
constexpr size_t kMaxNameInTemporary = 200;

std::string RandomSuffix()
{
    uint32_t value = 0;
    // The fallback need not be unique: creating the file with O_EXCL detects a clash and another
    // name is tried.
    if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value))
        value = static_cast<uint32_t>(getpid()) ^ static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&value));
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// The name must be one entry of the given folder. A zero byte inside it would cut it short when
// passed as a C string.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

// What stands at the target, never following a link: none (errno set) when
// that cannot be told; st_mode 0 when nothing does.
std::optional<mode_t> TargetMode(int folder, const std::string& name)
{
    struct stat status {};
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return status.st_mode;
    if (errno == ENOENT)
        return mode_t{0};
    return std::nullopt;
}

// Nothing but a regular file (or, when the caller allows it, a link) may
// stand where the new file goes.
bool IsReplaceable(std::optional<mode_t> mode, LinkAtTarget link)
{
    if (!mode)
        return false;
    if (*mode == 0 || S_ISREG(*mode) || (S_ISLNK(*mode) && link == LinkAtTarget::Replace))
        return true;
    // The lookup succeeded and left no error, so the reason is set here: ELOOP for a link that may
    // not be replaced, EINVAL for a folder or other kind.
    errno = S_ISLNK(*mode) ? ELOOP : EINVAL;
    return false;
}

} // namespace

FileReplacement::FileReplacement(std::string target, ReplacementOptions options)
    : target_(std::move(target))
    , options_(std::move(options))
{
}

FileReplacement::FileReplacement(SharedFolder folder, std::string name, ReplacementOptions options)
    : options_(std::move(options))
    , folder_(std::move(folder))
    , targetName_(std::move(name))
{
}

FileReplacement::~FileReplacement()
{
    Discard();
}

bool FileReplacement::ReachTarget()
{
    // An empty target_ means the caller gave a folder and a name. An empty path also lands here
    // and fails for want of a folder.
    if (target_.empty()) {
        if (!folder_ || !folder_->IsOpen() || !IsPlainName(targetName_)) {
            errno = EINVAL;
            return false;
        }
        return true;
    }
    if (target_.back() == '/') {
        errno = EINVAL;
        return false;
    }
    std::optional<RootedEntry> entry = ReachEntry(target_);
    if (!entry)
        return false;
    folder_ = std::make_shared<const FileDescriptor>(std::move(entry->folder));
    targetName_ = std::move(entry->name);
    return true;
}

bool FileReplacement::Open(mode_t newFileMode)
{
    // Opening again drops the unfinished temporary file of an earlier attempt.
    Discard();
    replacesFile_ = false;
    if (!ReachTarget())
        return false;
    if (options_.staging && !options_.staging->IsOpen()) {
        errno = EINVAL;
        return false;
    }
    const std::optional<mode_t> existing = TargetMode(folder_->Get(), targetName_);
    // With a staging folder, this only requires that the target can be examined; Commit judges its
    // kind. Past this line existing holds a value.
    if (options_.staging ? !existing : !IsReplaceable(existing, options_.link))
        return false;
    replacesFile_ = S_ISREG(*existing);
    // A replacement starts private to its owner until SetMode copies the old permission bits:
    // 0100644 & 0777 is 0644, without the file type or set-id bits.
    if (!CreateTemporary(replacesFile_ ? 0600 : newFileMode))
        return false;
    // A new file takes its mode at creation, less the umask; a replaced one
    // keeps its own exactly.
    if (replacesFile_ && !SetMode(*existing & 0777)) {
        // Closing and unlinking in Discard may overwrite errno, so the first reason is saved
        // around it.
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    return true;
}

bool FileReplacement::CreateTemporary(mode_t mode)
{
    // "/a/b.txt" gives "/a/". Without a slash, npos + 1 wraps to 0 and the directory is empty, so
    // temporaryPath_ is not set.
    const std::string directory = options_.staging ? std::string() : target_.substr(0, target_.rfind('/') + 1);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // Appended piece by piece: gcc 12 at -O3 misreads "." + string as an
        // overlapping copy.
        std::string name(1, '.');
        // For "a.txt" and the value 255 the name is ".a.txt.000000ff". The longest is 1 + 200 + 1
        // + 8 = 210 bytes.
        name.append(targetName_, 0, kMaxNameInTemporary).append(1, '.').append(RandomSuffix());
        const int file = openat(StagingFolder(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (file < 0 && errno == EEXIST)
            continue;
        if (file < 0)
            return false;
        file_ = FileDescriptor(file);
        temporaryName_ = name;
        if (!directory.empty())
            temporaryPath_ = directory + name;
        return true;
    }
    return false;
}

bool FileReplacement::Write(std::string_view bytes)
{
    if (!file_.IsOpen()) {
        errno = EBADF;
        return false;
    }
    // Cleared first, so a failed write that sets no reason can be recognized and reported as EIO.
    errno = 0;
    if (WriteAllBytes(file_.Get(), bytes))
        return true;
    if (errno == 0)
        errno = EIO;
    return false;
}

bool FileReplacement::SetMode(mode_t mode)
{
    if (!file_.IsOpen()) {
        errno = EBADF;
        return false;
    }
    return fchmod(file_.Get(), mode) == 0;
}

bool FileReplacement::FinishWriting()
{
    if (!file_.IsOpen()) {
        errno = EBADF;
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete contents. The file is closed even when syncing fails.
    const bool synced = fsync(file_.Get()) == 0;
    if (!file_.Reset() || !synced) {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    return true;
}

bool FileReplacement::Commit()
{
    if (temporaryName_.empty()) {
        errno = EBADF;
        return false;
    }
    // A caller may have run FinishWriting already; the file is then closed but still waits for its
    // rename.
    if (file_.IsOpen() && !FinishWriting())
        return false;
    // The target is examined again because it may have changed since Open. The rename also fails
    // if the staging folder is on another file system.
    if (!IsReplaceable(TargetMode(folder_->Get(), targetName_), options_.link)
        || renameat(StagingFolder(), temporaryName_.c_str(), folder_->Get(), targetName_.c_str()) != 0) {
        const int error = errno;
        Discard();
        errno = error;
        return false;
    }
    // The temporary name no longer belongs to this object after the rename, so Discard must not
    // unlink it.
    temporaryName_.clear();
    temporaryPath_.clear();
    // The new name lasts a crash only once the folder is synced; a file
    // system that cannot sync a folder has placed the file all the same.
    fsync(folder_->Get());
    return true;
}

void FileReplacement::Discard()
{
    file_.Reset();
    if (!temporaryName_.empty()) {
        unlinkat(StagingFolder(), temporaryName_.c_str(), 0);
        temporaryName_.clear();
        temporaryPath_.clear();
    }
}

bool FileReplacement::ReplaceWhole(std::string_view bytes, mode_t newFileMode)
{
    // If Write fails, the temporary file remains until the destructor or the next Open discards
    // it.
    return Open(newFileMode) && Write(bytes) && Commit();
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes)
{
    // A link at the path is itself replaced, not the file it points to. Without a staging folder,
    // the target's kind is checked already in Open.
    FileReplacement replacement(path, ReplacementOptions{.link = LinkAtTarget::Replace, .staging = nullptr});
    return replacement.ReplaceWhole(bytes);
}
