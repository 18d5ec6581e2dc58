/*
 * Builds the client's paths and URLs, and creates and deletes folders while updating the uninstall
 * records. The getters build on each other: the maker directory comes from the program files
 * directory, the client directory from the maker directory, and the install directory from the
 * client directory. The system directory hangs off the install prefix instead, and
 * DeleteDirectoryTree refuses to touch it. Folders must be created parents first, because
 * CreateDirectoryLogged makes a single level.
 */
#include "_Win32/Shared/ClientPaths.h"

#include "_Win32/Shared/PlainName.h"
#include "_Win32/Shared/PreferenceNames.h"
#include "_Win32/Shared/UninstallLog.h"

#include "Platform/Registry/RegistryStorePaths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

NarrowString WithSeparator(NarrowString path)
{
    // An empty path becomes a lone slash; a path that ends with a backslash is left as it is.
    if (path.IsEmpty() || (path[path.GetLength() - 1] != '/' && path[path.GetLength() - 1] != '\\'))
        path += '/';
    return path;
}

// Depth first; the first entry that cannot go stops the walk.
bool DeleteTree(const std::string& directory)
{
    DIR* listing = opendir(directory.c_str());
    if (!listing)
        return false;
    bool deleted = true;
    while (deleted) {
        errno = 0;
        const dirent* entry = readdir(listing);
        if (!entry)
            break;
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = directory + "/" + name;
        struct stat status {};
        // lstat does not follow links, so a link to a folder is unlinked as an entry and the
        // folder behind it is not walked.
        if (lstat(path.c_str(), &status) != 0)
            deleted = false;
        else if (S_ISDIR(status.st_mode))
            deleted = DeleteTree(path);
        else
            deleted = unlink(path.c_str()) == 0;
    }
    closedir(listing);
    // rmdir takes only an empty folder, so an entry that the walk missed makes the result false.
    return deleted && rmdir(directory.c_str()) == 0;
}

// Escapes each part between slashes on its own and puts the slashes back, so they stay separators:
// /a b/c is handled as an empty part, then "a b", then "c".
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
        // The later of the two separators counts: in x/y\z the backslash at 3 beats the slash at
        // 1, which leaves z.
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
    NarrowString programFiles = GetMakerDirectory();
    // The closing slash has to go first, so that the directory part is the parent and not the
    // maker directory itself.
    programFiles.TrimTrailingBackslash();
    programFiles = programFiles.GetDirectoryPart();
    std::error_code ignored;
    std::filesystem::create_directories(programFiles.GetText(), ignored);
    const NarrowString maker = GetMakerDirectory();
    struct stat status {};
    // Must be asked before CreateDirectoryLogged makes the folder, or it would be true each time.
    const bool makerExisted = stat(maker.GetText(), &status) == 0;
    if (!CreateDirectoryLogged(maker.GetText()) || !CreateDirectoryLogged(GetClientDirectory().GetText()))
        return false;
    // The records live in the client directory: the maker directory's
    // record could not be written before it was there.
    if (!makerExisted) {
        NarrowString record = maker;
        record.TrimTrailingBackslash();
        UninstallLog().AddDirectory(record.GetText());
    }
    return true;
}

bool CreateDirectoryLogged(const char* directory)
{
    NarrowString path(directory);
    if (path.GetLength() <= 1)
        return true;
    path.TrimTrailingBackslash();
    struct stat status {};
    // A folder that was there before is accepted without a record, so the uninstall does not take
    // it for one of its own. A file of that name gives false.
    if (stat(path.GetText(), &status) == 0)
        return S_ISDIR(status.st_mode);
    const bool made = mkdir(path.GetText(), 0755) == 0;
    UninstallLog().AddDirectory(path.GetText());
    return made;
}

bool DeleteDirectoryTree(const char* directory)
{
    NarrowString path(directory);
    path.TrimTrailingBackslash();
    const NarrowString system = GetSystemDirectory();
    // The form without the slash matches the system folder itself and the form with it matches
    // what lies below; a sibling such as system2 matches neither.
    const NarrowString systemWithout = system.Left(system.GetLength() - 1);
    if (path.IsEmpty() || path.Compare("/") == 0 || path.Compare(systemWithout.GetText()) == 0
        || path.View().starts_with(system.View()))
        return false;
    if (!DeleteTree(path.GetText()))
        return false;
    // Reached only when the whole tree is gone, so a partly deleted folder keeps its record.
    UninstallLog().RemoveDirectory(path.GetText());
    return true;
}

NarrowString GetUpdateUrl(const char* builtInBase, const char* fileName)
{
    NarrowString base;
#ifndef NDEBUG
    // Builds with NDEBUG skip this lookup, so base is still empty below and builtInBase is used.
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
    // No separator is put between folder and name, so the directory part has to bring its own
    // closing slash.
    return NarrowString("file://") + EscapedPath(directory).c_str() + EscapeUrlSegment(fileName ? fileName : "").c_str();
}
