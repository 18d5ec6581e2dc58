/*
 * Takes one absolute path through checks on its text and then on the file system, and ends at the
 * first that does not hold, so the unlink is reached only by a regular file below the install
 * prefix. The last stat and the unlink both work from the parent folder that was reached, not from
 * the path again.
 */
#include "Installer/FileRemoval.h"

#include "Client/Support/ClientPaths.h"
#include "Client/Support/PlainName.h"

#include "Platform/SafeFiles/RootedPath.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileRemoval Outcome(FileRemovalResult result, int error = 0)
{
    return FileRemoval{result, error};
}

} // namespace

FileRemoval RemoveInstalledFile(std::string_view path)
{
    const NarrowString prefix = GetInstallPrefix();
    if (!IsPlainAbsolutePath(path) || !path.starts_with(prefix.View()) || path.back() == '/')
        return Outcome(FileRemovalResult::Refused);
    if (path.size() == prefix.View().size())
        return Outcome(FileRemovalResult::Refused);
    const std::optional<RootedEntry> entry = ReachEntry(path);
    if (!entry) {
        const int error = errno;
        return Outcome(error == ENOENT ? FileRemovalResult::Missing : FileRemovalResult::Refused, error);
    }
    const int directory = entry->folder.Get();
    const char* name = entry->name.c_str();
    struct stat status {};
    // A link is described as itself here, so it fails the regular-file test below.
    if (fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return Outcome(errno == ENOENT ? FileRemovalResult::Missing : FileRemovalResult::Failed, errno);
    if (!S_ISREG(status.st_mode))
        return Outcome(FileRemovalResult::Refused);
    // Flag 0 never removes a folder. A file that vanished since the stat counts as Missing, not
    // Failed.
    if (unlinkat(directory, name, 0) != 0)
        return Outcome(errno == ENOENT ? FileRemovalResult::Missing : FileRemovalResult::Failed, errno);
    return Outcome(FileRemovalResult::Removed);
}
