#include "Platform/Registry/RegistryStorePaths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// The root named by TUVIK_ROOT: a relative path is that folder taken from
// the current directory, which no program of the system changes, so it is
// the one the program started in (and the one a child it starts inherits).
std::string NamedRoot()
{
    const char* value = std::getenv("TUVIK_ROOT");
    if (!value || !value[0])
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(value, error);
    return error ? std::string(value) : absolute.string();
}

std::string HomeDirectory()
{
    std::string home = AbsoluteVariable("HOME");
    if (home.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/')
            home = entry->pw_dir;
    }
    return home.empty() ? std::string("/tmp") : home;
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Why the entry cannot be written by this process (its bits mark it
// read-only, or the system refuses); empty when it can. A missing entry
// counts through the nearest directory that exists.
std::string WhyNotWritable(std::string path)
{
    for (;;) {
        struct stat status {};
        if (stat(path.c_str(), &status) == 0) {
            if ((status.st_mode & 0222) == 0)
                return path + " is marked read-only";
            if (access(path.c_str(), W_OK) != 0)
                return path + " cannot be written (" + std::error_code(errno, std::generic_category()).message() + ")";
            return {};
        }
        const size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || path.size() <= 1)
            return "no folder of " + path + " exists";
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
}

std::string Directory(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

} // namespace

std::string TuvikRootDirectory()
{
    if (std::string root = NamedRoot(); !root.empty())
        return WithoutTrailingSlashes(root);
    std::string data = AbsoluteVariable("XDG_DATA_HOME");
    if (data.empty())
        data = HomeDirectory() + "/.local/share";
    return WithoutTrailingSlashes(data) + "/tuvik";
}

std::string RegistryStorePath(HKEY root)
{
    if (root == HKEY_CURRENT_USER)
        return TuvikRootDirectory() + "/user.registry";
    if (root == HKEY_LOCAL_MACHINE || root == HKEY_CLASSES_ROOT)
        return TuvikRootDirectory() + "/machine.registry";
    return {};
}

bool IsRegistryStoreWritable(HKEY root)
{
    return IsRegistryStoreFileWritable(RegistryStorePath(root));
}

bool IsRegistryStoreFileWritable(const std::string& path)
{
    return WhyRegistryStoreIsReadOnly(path).empty();
}

std::string WhyRegistryStoreIsReadOnly(const std::string& path)
{
    const std::string directory = Directory(path);
    if (directory.empty())
        return "the store is in no folder";
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        if (std::string why = WhyNotWritable(path); !why.empty())
            return why;
    }
    // The folder holds the store's journal.
    return WhyNotWritable(directory);
}

std::string ProgramFilesDirectoryUnder(const std::string& rootDirectory)
{
    return rootDirectory + "/programs";
}

std::string DefaultProgramFilesDirectory()
{
    return ProgramFilesDirectoryUnder(TuvikRootDirectory());
}
