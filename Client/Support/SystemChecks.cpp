#include "Client/Support/SystemChecks.h"

#include "Client/Support/ClientPaths.h"

#include "Platform/Registry/Registry.h"
#include "Platform/System/OperatingSystem.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool OpensForWriting(HKEY root, const char* keyPath)
{
    HKEY key{};
    if (RegOpenKeyEx(root, keyPath, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The directory, or the nearest one above it that exists, takes new entries.
// A directory without write bits counts as read-only for every user, the
// superuser too, as the machine store's files do.
bool DirectoryTakesEntries(std::string path)
{
    while (!path.empty() && path.front() == '/') {
        struct stat status {};
        if (stat(path.c_str(), &status) == 0)
            return S_ISDIR(status.st_mode) && (status.st_mode & 0222) != 0 && access(path.c_str(), W_OK | X_OK) == 0;
        const size_t slash = path.find_last_of('/');
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return false;
}

}  // namespace

bool GetWindowsVersionName(size_t size, char* buffer)
{
    const std::string name = OperatingSystemName();
    if (buffer && size > 0) {
        const size_t length = std::min(name.size(), size - 1);
        std::memcpy(buffer, name.data(), length);
        buffer[length] = '\0';
    }
    return true;
}

bool HasInstallPermissions()
{
    // The roots themselves: a fresh store need not hold "CLSID" or "SOFTWARE" yet.
    return OpensForWriting(HKEY_CLASSES_ROOT, "") && OpensForWriting(HKEY_LOCAL_MACHINE, "") &&
           DirectoryTakesEntries(GetClientDirectory().GetText());
}

bool GetDisplayMode(DisplayMode& mode)
{
    return ReadDisplayMode(mode);
}
