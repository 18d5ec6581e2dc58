/*
 * Turns an absolute path into an open folder plus a last name, so that callers can act on the name
 * relative to a folder already reached. Outside the root ReachEntry opens the folder in the
 * ordinary way; below it, OpenBeneath is tried first and otherwise EnterOrMake steps down one part
 * at a time. Each step swaps the held descriptor for the next folder's, so the walk goes on from
 * the folder itself and not from its path. OpenRootedFolder adds a last step into the named entry.
 */
#include "Platform/SafeFiles/RootedPath.h"

#include "Platform/Registry/RegistryStorePaths.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool IsRealName(std::string_view part)
{
    return !part.empty() && part != "." && part != "..";
}

// The parts of a relative path; none when one is not a real name.
std::optional<std::vector<std::string>> SplitParts(std::string_view path)
{
    // Only one closing slash is dropped: "a/b/" gives "a" and "b", while "a//b" or "a//" meets an
    // empty part and gives none.
    if (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    std::vector<std::string> parts;
    for (;;) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!IsRealName(part) || part.find('\0') != std::string_view::npos)
            return std::nullopt;
        parts.emplace_back(part);
        if (slash == std::string_view::npos)
            return parts;
        path.remove_prefix(slash + 1);
    }
}

FileDescriptor Fail(int error)
{
    errno = error;
    return FileDescriptor();
}

// Enters the folder, making it first when it is missing and made is given.
bool EnterOrMake(FileDescriptor& folder, const std::string& name, const std::string& path, const FolderMade* made)
{
    if (EnterFolder(folder, name))
        return true;
    if (errno != ENOENT || !made)
        return false;
    // Another process may make the folder first: EEXIST is then no failure, made is not told, and
    // the second EnterFolder decides whether a real folder stands there.
    if (mkdirat(folder.Get(), name.c_str(), 0755) == 0)
        (*made)(path);
    else if (errno != EEXIST)
        return false;
    return EnterFolder(folder, name);
}

// The kernel's own walk, when it has one: the folder below the root, with
// no link on the way and nothing outside the root. -1 with ENOSYS when the
// walk must be done here.
int OpenBeneath(int root, const std::string& relative)
{
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const long opened = syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how);
    // A kernel without it, a filter that forbids it, or a rename racing its
    // check: the walk here decides.
    if (opened < 0 && (errno == ENOSYS || errno == EPERM || errno == E2BIG || errno == EAGAIN))
        errno = ENOSYS;
    return static_cast<int>(opened);
}

} // namespace

bool IsUnderRoot(std::string_view path)
{
    const std::string root = TuvikRootDirectory();
    // The slash test keeps siblings out: with the root "/a", "/ab/c" fails at the b, and "/a/" is
    // too short.
    return path.size() > root.size() + 1 && path.starts_with(root) && path[root.size()] == '/';
}

bool EnterFolder(FileDescriptor& folder, const std::string& name)
{
    // The held folder is replaced only once the next one is open; on failure it stays, which lets
    // EnterOrMake create the name in it.
    const int next = openat(folder.Get(), name.c_str(), kFolderFlags);
    if (next < 0)
        return false;
    folder = FileDescriptor(next);
    return true;
}

std::optional<RootedEntry> ReachEntry(std::string_view path, const FolderMade* made)
{
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) {
        errno = EINVAL;
        return std::nullopt;
    }
    if (!IsUnderRoot(path)) {
        // Outside the root only the last part is the system's business.
        std::string_view trimmed = path;
        if (trimmed.size() > 1 && trimmed.back() == '/')
            trimmed.remove_suffix(1);
        // For "/x" the slash is at 0 and the folder is "/"; for "/" alone the name is empty and
        // refused.
        const size_t slash = trimmed.rfind('/');
        const std::string_view name = trimmed.substr(slash + 1);
        if (!IsRealName(name)) {
            errno = EINVAL;
            return std::nullopt;
        }
        const std::string folder = slash == 0 ? "/" : std::string(trimmed.substr(0, slash));
        FileDescriptor opened(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!opened.IsOpen())
            return std::nullopt;
        return RootedEntry{std::move(opened), std::string(name)};
    }
    const std::string root = TuvikRootDirectory();
    const std::optional<std::vector<std::string>> parts = SplitParts(path.substr(root.size() + 1));
    if (!parts) {
        errno = EINVAL;
        return std::nullopt;
    }
    FileDescriptor folder(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen())
        return std::nullopt;
    // The kernel's walk cannot make folders, so it is skipped when made is given. With a single
    // part there is nothing to walk, as the root itself holds the entry.
    if (!made && parts->size() > 1) {
        std::string relative;
        for (size_t index = 0; index + 1 < parts->size(); ++index)
            relative += (index == 0 ? "" : "/") + (*parts)[index];
        const int beneath = OpenBeneath(folder.Get(), relative);
        if (beneath >= 0)
            return RootedEntry{FileDescriptor(beneath), parts->back()};
        // Any errno but ENOSYS is the kernel's answer about the path, such as ELOOP for a link,
        // and the walk is not repeated by hand.
        if (errno != ENOSYS)
            return std::nullopt;
    }
    std::string reached = root;
    for (size_t index = 0; index + 1 < parts->size(); ++index) {
        reached += "/" + (*parts)[index];
        if (!EnterOrMake(folder, (*parts)[index], reached, made))
            return std::nullopt;
    }
    return RootedEntry{std::move(folder), parts->back()};
}

FileDescriptor OpenRootedFolder(std::string_view path, const FolderMade* made)
{
    const std::string root = TuvikRootDirectory();
    // IsUnderRoot does not count the root itself, so it is opened here directly, with or without
    // one closing slash.
    if (path == root || (path.size() == root.size() + 1 && path.starts_with(root) && path.back() == '/'))
        return FileDescriptor(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::optional<RootedEntry> entry = ReachEntry(path, made);
    if (!entry)
        return FileDescriptor();
    std::string reached(path);
    if (reached.size() > 1 && reached.back() == '/')
        reached.pop_back();
    // Outside the root made is withheld, so nothing is created there.
    if (!EnterOrMake(entry->folder, entry->name, reached, IsUnderRoot(path) ? made : nullptr))
        return Fail(errno);
    return std::move(entry->folder);
}
