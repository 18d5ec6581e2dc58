/*
 * Deletes a folder tree through open descriptors instead of paths, so a folder swapped for a link
 * on the way down is refused. EmptyFolder lists a folder, unlinks what is not a folder and calls
 * itself for what is. RemoveFolderTree starts this and then removes the emptied folder by name
 * from its parent.
 */
#include "Platform/SafeFiles/TreeRemoval.h"

#include "Platform/SafeFiles/RootedPath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// The names in the open folder but "." and ".."; none when it cannot be
// listed.
std::optional<std::vector<std::string>> ListFolder(int folder)
{
    // closedir closes the descriptor given to fdopendir, so the listing gets a duplicate and the
    // caller's stays usable.
    const int listed = dup(folder);
    if (listed < 0)
        return std::nullopt;
    DIR* listing = fdopendir(listed);
    if (!listing) {
        close(listed);
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        const dirent* entry = readdir(listing);
        if (!entry)
            break;
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const bool complete = errno == 0;
    closedir(listing);
    return complete ? std::optional(std::move(names)) : std::nullopt;
}

// Empties the open folder.
bool EmptyFolder(int folder)
{
    const std::optional<std::vector<std::string>> names = ListFolder(folder);
    if (!names)
        return false;
    for (const std::string& name : *names) {
        struct stat status {};
        if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (S_ISDIR(status.st_mode)) {
            // EnterFolder replaces the descriptor it is given, so it gets a duplicate; folder is
            // still needed to remove the name.
            FileDescriptor below(dup(folder));
            if (!EnterFolder(below, name) || !EmptyFolder(below.Get())
                || unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
                return false;
        } else if (unlinkat(folder, name.c_str(), 0) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

bool RemoveFolderTree(std::string_view path)
{
    const std::optional<RootedEntry> entry = ReachEntry(path);
    if (!entry)
        return false;
    FileDescriptor folder(dup(entry->folder.Get()));
    if (!EnterFolder(folder, entry->name))
        return false;
    return EmptyFolder(folder.Get()) && unlinkat(entry->folder.Get(), entry->name.c_str(), AT_REMOVEDIR) == 0;
}
