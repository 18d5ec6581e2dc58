#include "Client/Support/ClientPaths.h"

#include "Client/Support/PlainName.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/UninstallLog.h"

#include "Platform/Registry/RegistryStorePaths.h"
#include "Platform/SafeFiles/RootedPath.h"
#include "Platform/SafeFiles/TreeRemoval.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace {

NarrowString WithSeparator(NarrowString path)
{
    if (path.IsEmpty() || (path[path.GetLength() - 1] != '/' && path[path.GetLength() - 1] != '\\'))
        path += '/';
    return path;
}

enum class FolderMaking {
    Existed,
    Made,
    // Missing, and making it failed.
    NotMade,
    // A link on the way or something else than a folder in its place.
    Refused,
};

// Makes the folder's last part when it is missing; the folders above it
// must be there, and none of them nor the folder itself may be a link.
FolderMaking MakeFolder(const NarrowString& path)
{
    const std::optional<RootedEntry> entry = ReachEntry(path.View());
    if (!entry)
        return errno == ENOENT ? FolderMaking::NotMade : FolderMaking::Refused;
    struct stat status {};
    if (fstatat(entry->folder.Get(), entry->name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return S_ISDIR(status.st_mode) ? FolderMaking::Existed : FolderMaking::Refused;
    if (errno != ENOENT)
        return FolderMaking::Refused;
    return mkdirat(entry->folder.Get(), entry->name.c_str(), 0755) == 0 ? FolderMaking::Made : FolderMaking::NotMade;
}

std::string EscapedPath(std::string_view path)
{
    std::string escaped;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        escaped += EscapeUrlSegment(path.substr(start, end - start));
        if (slash == std::string_view::npos)
            break;
        escaped += '/';
        start = slash + 1;
    }
    return escaped;
}

} // namespace

PathString GetMakerDirectory()
{
    NarrowString programFiles;
    if (!programFiles.SetProgramFilesDir() || programFiles.IsEmpty())
        programFiles = DefaultProgramFilesDirectory().c_str();
    return PathString(WithSeparator(programFiles) + "Tuvik/");
}

PathString GetClientDirectory(const char* fileName)
{
    NarrowString directory = GetMakerDirectory() + "Tuvik Client 2/";
    if (fileName) {
        const NarrowString name(fileName);
        int32_t last = name.ReverseFind('/');
        if (const int32_t backslash = name.ReverseFind('\\'); backslash > last)
            last = backslash;
        directory += name.Mid(last + 1);
    }
    return PathString(directory);
}

PathString GetInstallDirectory()
{
    return PathString(GetClientDirectory() + "Install/");
}

PathString GetInstallPrefix()
{
    return PathString(WithSeparator(TuvikRootDirectory().c_str()));
}

PathString GetSystemDirectory()
{
    return PathString(GetInstallPrefix() + "system/");
}

bool CreateClientDirectories()
{
    // The program files directory is the machine's, always there on a
    // machine set up as it should be; it is made when missing and not
    // recorded (the uninstaller must leave it).
    NarrowString maker = GetMakerDirectory();
    maker.TrimTrailingBackslash();
    const FolderMade unrecorded = [](const std::string&) {};
    OpenRootedFolder(maker.GetDirectoryPart().View(), &unrecorded);
    const FolderMaking makerMade = MakeFolder(maker);
    const bool makerThere = makerMade == FolderMaking::Existed || makerMade == FolderMaking::Made;
    if (!makerThere || !CreateDirectoryLogged(GetClientDirectory().GetText()))
        return false;
    // The records live in the client directory: the maker directory's
    // record could not be written before it was there.
    if (makerMade == FolderMaking::Made)
        UninstallLog().AddDirectory(maker.GetText());
    return true;
}

bool CreateDirectoryLogged(const char* directory)
{
    NarrowString path(directory);
    if (path.GetLength() <= 1)
        return true;
    path.TrimTrailingBackslash();
    const FolderMaking making = MakeFolder(path);
    if (making == FolderMaking::Existed)
        return true;
    // Recorded made or not; a link or a file in its place is not ours.
    if (making != FolderMaking::Refused)
        UninstallLog().AddDirectory(path.GetText());
    return making == FolderMaking::Made;
}

bool DeleteDirectoryTree(const char* directory)
{
    NarrowString path(directory);
    path.TrimTrailingBackslash();
    const NarrowString system = GetSystemDirectory();
    const NarrowString systemWithout = system.Left(system.GetLength() - 1);
    if (path.IsEmpty() || path.Compare("/") == 0 || path.Compare(systemWithout.GetText()) == 0
        || path.View().starts_with(system.View()))
        return false;
    if (!RemoveFolderTree(path.View()))
        return false;
    UninstallLog().RemoveDirectory(path.GetText());
    return true;
}

NarrowString GetUpdateUrl(const char* builtInBase, const char* fileName)
{
    NarrowString base;
#ifndef NDEBUG
    PrefGetString(kPrefDebugUpdateUrl, base);
#endif
    if (base.IsEmpty())
        base = builtInBase;
    if (!base.IsEmpty() && base[base.GetLength() - 1] != '/')
        base += '/';
    return base + EscapeUrlSegment(fileName ? fileName : "").c_str();
}

NarrowString GetLocalSourceUrl(const char* fileName)
{
    NarrowString module;
    module.SetModuleFileName();
    const std::string directory(module.GetDirectoryPart().View());
    return NarrowString("file://") + EscapedPath(directory).c_str() + EscapeUrlSegment(fileName ? fileName : "").c_str();
}
