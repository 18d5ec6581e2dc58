/*
 * Finds the installer, copies it into a new private folder and starts the copy without waiting for
 * it. Each step needs the one before it. Once the folder exists, the copy and the folder are
 * queued for deletion whether or not the start worked, so a failed launch is cleaned up in the
 * same way.
 */
#include "_Win32/Shared/UpdaterLaunch.h"

#include "_Win32/Shared/ClientPaths.h"
#include "_Win32/Shared/RenameOnReboot.h"

#include "Platform/Process/ChildProcess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool IsFile(const NarrowString& path)
{
    struct stat status {};
    return stat(path.GetText(), &status) == 0 && S_ISREG(status.st_mode);
}

// The client directory wins over the running module's own; an empty result means neither holds a
// regular file of that name.
NarrowString FindInstaller()
{
    const NarrowString installed = GetClientDirectory(kInstallerProgramName);
    if (IsFile(installed))
        return installed;
    NarrowString module;
    module.SetModuleFileName();
    const NarrowString beside = module.GetDirectoryPart() + kInstallerProgramName;
    return IsFile(beside) ? beside : NarrowString();
}

// A fresh folder only this user can enter, under "Temp/" of the prefix;
// empty when it cannot be made.
std::string MakePrivateFolder()
{
    const std::string parent = std::string(GetInstallPrefix().View()) + "Temp";
    // A "Temp" that already exists is fine, since the private mode that matters is that of the
    // folder mkdtemp makes inside it.
    if (mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    std::string pattern = parent + "/" + kInstallerProgramName + "-XXXXXX";
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable copy that
    // ends in a null.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        return {};
    return buffer.data();
}

// Copies the file into a new file that nobody else could have made first.
bool CopyExecutable(const char* from, const std::string& to)
{
    const int source = open(from, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    const int target = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    bool copied = target >= 0;
    char block[65536];
    while (copied) {
        const ssize_t got = read(source, block, sizeof block);
        if (got == 0)
            break;
        if (got < 0) {
            // An interrupted read leaves copied true and is tried again; any other error ends the
            // loop.
            copied = errno == EINTR;
            continue;
        }
        // A write may take fewer bytes than asked: if 40000 of 65536 go out, the next one starts
        // at 40000 with 25536 left.
        for (ssize_t done = 0; copied && done < got;) {
            const ssize_t put = write(target, block + done, static_cast<size_t>(got - done));
            if (put < 0)
                copied = errno == EINTR;
            else
                done += put;
        }
    }
    close(source);
    // close can report a write error that came late. The file must also be closed before the
    // start, as Linux does not run a file that is open for writing.
    if (target >= 0 && close(target) != 0)
        copied = false;
    return copied;
}

} // namespace

bool LaunchUpdater()
{
    const NarrowString installer = FindInstaller();
    if (installer.IsEmpty())
        return false;
    const std::string folder = MakePrivateFolder();
    if (folder.empty())
        return false;
    const std::string copy = folder + "/" + kInstallerProgramName;
    bool started = false;
    if (CopyExecutable(installer.GetText(), copy)) {
        ChildProcess installerProcess;
        started = installerProcess.Start(copy, {"-remote"});
        // Nothing waits for the installer.
        installerProcess.Detach();
    }
    // The copy goes first, then its folder.
    MoveFileOnReboot(copy.c_str(), nullptr);
    // ApplyPendingRenames works from the oldest entry and rmdir takes only an empty folder, so the
    // folder must be queued after the copy.
    MoveFileOnReboot(folder.c_str(), nullptr);
    return started;
}
