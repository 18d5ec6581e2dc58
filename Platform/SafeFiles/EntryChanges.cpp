/*
 * Renames and deletes single entries through an open parent folder and a name within it.
 * ReachEntry supplies that pair, EntryType tells what stands there, and the system call then uses
 * the same pair, so check and change concern the same folder even if its path is moved in between.
 */
#include "Platform/SafeFiles/EntryChanges.h"

#include "Platform/SafeFiles/RootedPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at the entry, never following a link; 0 when nothing does.
mode_t EntryType(const RootedEntry& entry)
{
    struct stat status {};
    if (fstatat(entry.folder.Get(), entry.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    return status.st_mode & S_IFMT;
}

bool CanRename(const std::optional<RootedEntry>& from, const std::optional<RootedEntry>& to)
{
    if (!from || !to || EntryType(*from) != S_IFREG)
        return false;
    const mode_t replaced = EntryType(*to);
    // A link is acceptable because renameat replaces the link itself; a folder, socket or device
    // is not.
    return replaced == 0 || replaced == S_IFREG || replaced == S_IFLNK;
}

} // namespace

bool CanRenameFile(std::string_view source, std::string_view target)
{
    return CanRename(ReachEntry(source), ReachEntry(target));
}

bool RenameFile(std::string_view source, std::string_view target)
{
    // Each path is walked once, and the check and the rename share the result; calling
    // CanRenameFile would walk them again.
    const std::optional<RootedEntry> from = ReachEntry(source);
    const std::optional<RootedEntry> to = ReachEntry(target);
    return CanRename(from, to)
        && renameat(from->folder.Get(), from->name.c_str(), to->folder.Get(), to->name.c_str()) == 0;
}

bool DeleteFileOrEmptyFolder(std::string_view path)
{
    const std::optional<RootedEntry> entry = ReachEntry(path);
    if (!entry)
        return false;
    const mode_t type = EntryType(*entry);
    if (type == S_IFREG)
        return unlinkat(entry->folder.Get(), entry->name.c_str(), 0) == 0;
    // The system refuses AT_REMOVEDIR on a folder that still has entries, so no separate check for
    // emptiness is needed.
    return type == S_IFDIR && unlinkat(entry->folder.Get(), entry->name.c_str(), AT_REMOVEDIR) == 0;
}
