/*
 * Finds out whether a file is in use and which processes have it mapped, matching files by
 * identity, not by path.
 */
#include "Installer/LockedFileProbe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool IsFileInUse(const char* path)
{
    // No O_CREAT: the probe must not leave an empty file where none was.
    const int file = open(path, O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // A missing file is free; any other failure, such as a refused permission, counts as in use.
    if (file < 0)
        return errno != ENOENT;
    close(file);
    const std::optional<FileIdentity> identity = IdentifyFile(path);
    return identity && !FindProcessesMapping({*identity}).empty();
}

std::vector<ProcessEntry> FindFileUsers(const std::vector<std::string>& paths)
{
    std::vector<FileIdentity> files;
    for (const std::string& path : paths) {
        // Paths that yield no identity are left out.
        if (const std::optional<FileIdentity> identity = IdentifyFile(path.c_str()))
            files.push_back(*identity);
    }
    return FindProcessesMapping(files);
}
