/*
 * Opens files without following a link in the last place, and hands back only descriptors that
 * fstat shows to be regular files. OpenRegularFile finds the holding folder with ReachEntry and
 * leaves the checks to OpenRegularFileAt. The read and write loops go on after interrupted or
 * partial calls, so callers get a whole result or a failure.
 */
#include "Platform/SafeFiles/RegularFile.h"

#include "Platform/SafeFiles/RootedPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

FileDescriptor OpenRegularFileAt(int folder, const std::string& name, int flags, mode_t mode)
{
    FileDescriptor file(openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode));
    if (!file.IsOpen())
        return file;
    struct stat status {};
    if (fstat(file.Get(), &status) != 0)
        return FileDescriptor();
    if (!S_ISREG(status.st_mode)) {
        // Closed before errno is set, since closing may change errno and the caller is to see
        // EINVAL.
        file.Reset();
        errno = EINVAL;
        return file;
    }
    // Reads and writes of a regular file never wait anyway; the flag only
    // kept the open from waiting.
    fcntl(file.Get(), F_SETFL, fcntl(file.Get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

FileDescriptor OpenRegularFile(std::string_view path, int flags, mode_t mode)
{
    const std::optional<RootedEntry> entry = ReachEntry(path);
    if (!entry)
        return FileDescriptor();
    return OpenRegularFileAt(entry->folder.Get(), entry->name, flags, mode);
}

std::optional<std::string> ReadAllBytes(int file, size_t maxBytes)
{
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t count = read(file, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            return bytes;
        // The limit is tested before the append, so exactly maxBytes passes and one byte more
        // fails.
        if (bytes.size() + static_cast<size_t>(count) > maxBytes)
            return std::nullopt;
        bytes.append(chunk, static_cast<size_t>(count));
    }
}

bool WriteAllBytes(int file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(file, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}
