/*
 * Deletes one regular file below the install prefix and reports the outcome with its error number.
 * The walk goes down one folder at a time and holds the current one as an open descriptor, so each
 * name is looked up in the folder opened just before it. A link or a file in place of a folder on
 * the way is refused, while a part that does not exist gives Missing.
 */
#include "_Win32/Installer/FileRemoval.h"

#include "_Win32/Shared/ClientPaths.h"
#include "_Win32/Shared/PlainName.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DirectoryHandle {
public:
    explicit DirectoryHandle(int descriptor)
        : descriptor_(descriptor)
    {
    }
    ~DirectoryHandle()
    {
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;

    int Get() const { return descriptor_; }
    // Steps into the named folder below; false (errno set) when it is not a
    // real folder.
    bool Enter(const std::string& name)
    {
        const int next = openat(descriptor_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            return false;
        // Closed only after the next folder is open: openat needs it, and a failed step must leave
        // the destructor a descriptor it still owns.
        close(descriptor_);
        descriptor_ = next;
        return true;
    }

private:
    int descriptor_;
};

FileRemoval Outcome(FileRemovalResult result, int error = 0)
{
    return FileRemoval{result, error};
}

} // namespace

FileRemoval RemoveInstalledFile(std::string_view path)
{
    const NarrowString prefix = GetInstallPrefix();
    // The prefix ends with a slash, so a sibling folder whose name merely begins the same does not
    // match.
    if (!IsPlainAbsolutePath(path) || !path.starts_with(prefix.View()) || path.back() == '/')
        return Outcome(FileRemovalResult::Refused);
    std::string_view rest = path.substr(prefix.View().size());
    if (rest.empty())
        return Outcome(FileRemovalResult::Refused);
    // The root itself may be reached through links; nothing below it is.
    DirectoryHandle directory(open(prefix.GetText(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() < 0)
        return Outcome(errno == ENOENT ? FileRemovalResult::Missing : FileRemovalResult::Failed, errno);
    // For a rest of a/b/c this enters a, then b, and leaves c as the file name.
    for (size_t slash = rest.find('/'); slash != std::string_view::npos; slash = rest.find('/')) {
        if (!directory.Enter(std::string(rest.substr(0, slash)))) {
            const int error = errno;
            return Outcome(error == ENOENT ? FileRemovalResult::Missing : FileRemovalResult::Refused, error);
        }
        rest.remove_prefix(slash + 1);
    }
    const std::string name(rest);
    struct stat status {};
    if (fstatat(directory.Get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return Outcome(errno == ENOENT ? FileRemovalResult::Missing : FileRemovalResult::Failed, errno);
    // The status is that of the entry itself, so a link in the last place is refused even if it
    // leads to a regular file.
    if (!S_ISREG(status.st_mode))
        return Outcome(FileRemovalResult::Refused);
    if (unlinkat(directory.Get(), name.c_str(), 0) != 0)
        return Outcome(errno == ENOENT ? FileRemovalResult::Missing : FileRemovalResult::Failed, errno);
    return Outcome(FileRemovalResult::Removed);
}
