/*
 * Writes new contents to a temporary file and renames it over the target, so a reader opening the
 * target gets the old contents or the new, not a mixture. The order is Open, any number of Write
 * calls, then Commit, which needs the file still open. Discard removes what was not committed, and
 * the destructor calls it too.
 */
#include "_Win32/Shared/FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

FileReplacement::FileReplacement(std::string target)
    : target_(std::move(target))
{
}

FileReplacement::~FileReplacement()
{
    Discard();
}

bool FileReplacement::Open()
{
    Discard();
    if (target_.empty() || target_.back() == '/')
        return false;
    const size_t slash = target_.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // Staying in the target's folder keeps the rename within one directory; /a/b gives
    // /a/.b.XXXXXX, where mkostemp fills in the last six characters.
    std::string pattern = directory + "." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int file = mkostemp(buffer.data(), O_CLOEXEC);
    if (file < 0)
        return false;
    // mkostemp creates the file for its owner alone, so reading is opened to others here.
    fchmod(file, 0644);
    file_ = file;
    temporary_.assign(buffer.data());
    return true;
}

bool WriteAllBytes(int file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(file, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // Zero bytes written counts as failure too, or the loop could repeat without end.
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool FileReplacement::Write(std::string_view bytes)
{
    return file_ >= 0 && WriteAllBytes(file_, bytes);
}

bool FileReplacement::Close()
{
    if (file_ < 0)
        return false;
    // Syncing comes before Commit renames, so the target does not get contents that have yet to
    // reach the disk. The descriptor is closed even when this fails.
    const bool synced = fsync(file_) == 0;
    const bool closed = close(file_) == 0;
    file_ = -1;
    return synced && closed;
}

bool FileReplacement::Commit()
{
    if (file_ < 0)
        return false;
    if (!Close() || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    // The rename used up the temporary name; clearing it keeps Discard from unlinking that path
    // later.
    temporary_.clear();
    return true;
}

void FileReplacement::Discard()
{
    if (file_ >= 0) {
        close(file_);
        file_ = -1;
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes)
{
    FileReplacement replacement(path);
    // If a step fails, the later ones are skipped and the destructor removes the temporary file.
    return replacement.Open() && replacement.Write(bytes) && replacement.Commit();
}
