/*
 * Writes lines through a plain file descriptor in the order create, write, close. A negative
 * handle makes writing and closing return false, so the result of a failed creation can be passed
 * on.
 */
#include "Client/Support/CapabilitiesFile.h"

#include "Platform/SafeFiles/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

CapabilitiesFileHandle CreateCapabilitiesFile(const char* path)
{
    if (!path || !*path)
        return kNoCapabilitiesFile;
    const int file = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    return file < 0 ? kNoCapabilitiesFile : file;
}

bool WriteLine(CapabilitiesFileHandle file, std::string_view text)
{
    return file >= 0 && WriteAllBytes(file, text) && WriteAllBytes(file, "\r\n");
}

bool CloseCapabilitiesFile(CapabilitiesFileHandle file)
{
    if (file < 0)
        return false;
    // A failed flush shows only here: the lines may not all have reached the disk.
    const bool synced = fsync(file) == 0 || errno == EINVAL;
    // close stands first in the condition so that the descriptor is released even when the sync
    // failed. EINVAL counts as synced because fsync gives it for files that don't support syncing,
    // such as a pipe.
    return close(file) == 0 && synced;
}
