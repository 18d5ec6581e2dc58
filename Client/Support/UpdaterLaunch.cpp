/*
 * Starts the installer from a private copy of itself. LaunchUpdater finds the program, makes a
 * fresh folder, copies the file into it, schedules copy and folder for deletion and starts the
 * copy detached. The folder and the copy are created relative to open descriptors; the path text
 * serves for the deletion entries and the start.
 */
#include "Client/Support/UpdaterLaunch.h"

#include "Client/Support/ClientPaths.h"
#include "Client/Support/RenameOnReboot.h"

#include "Platform/Process/ChildProcess.h"
#include "Platform/SafeFiles/RegularFile.h"
#include "Platform/SafeFiles/RootedPath.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

constexpr int kFolderAttempts = 16;

bool IsFile(const NarrowString& path)
{
    // Opening the file shows that it is there and also that this user can read it, which the copy
    // needs later.
    return OpenRegularFile(path.View(), O_RDONLY).IsOpen();
}

NarrowString FindInstaller()
{
    const NarrowString installed = GetClientDirectory(kInstallerProgramName);
    if (IsFile(installed))
        return installed;
    NarrowString module;
    module.SetModuleFileName();
    // The program name is appended directly, so this counts on the directory part ending in a
    // separator.
    const NarrowString beside = module.GetDirectoryPart() + kInstallerProgramName;
    return IsFile(beside) ? beside : NarrowString();
}

// A fresh folder only this user can enter, under "Temp/" of the prefix,
// open; its path goes to folderPath.
FileDescriptor MakePrivateFolder(std::string& folderPath)
{
    const std::string parent = std::string(GetInstallPrefix().View()) + "Temp";
    const FolderMade unrecorded = [](const std::string&) {};
    const FileDescriptor temp = OpenRootedFolder(parent, &unrecorded);
    if (!temp.IsOpen())
        return FileDescriptor();
    for (int attempt = 0; attempt < kFolderAttempts; ++attempt) {
        uint32_t random = 0;
        // A short or failed read gives up instead of going on with a name that is not random.
        if (getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return FileDescriptor();
        char name[64];
        // The number is padded to eight hexadecimal digits: 0x2a gives "Qxsetup-0000002a".
        std::snprintf(name, sizeof name, "%s-%08x", kInstallerProgramName, random);
        // mkdirat never takes over an existing entry, so success means the folder is new. Only a
        // name already in use is worth another random number; other errors would come back.
        if (mkdirat(temp.Get(), name, 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return FileDescriptor();
        }
        // Starts from a duplicate, so temp keeps its own descriptor while EnterFolder moves this
        // one into the new folder.
        FileDescriptor folder(dup(temp.Get()));
        if (!EnterFolder(folder, name))
            return FileDescriptor();
        folderPath = parent + "/" + name;
        return folder;
    }
    return FileDescriptor();
}

// Copies the file into a new file that nobody else could have made first.
bool CopyExecutable(const char* from, int folder, const char* name)
{
    const FileDescriptor source = OpenRegularFile(from, O_RDONLY);
    if (!source.IsOpen())
        return false;
    // O_CREAT with O_EXCL fails if the name exists. Mode 0700 carries the execute bit the copy
    // needs in order to be started.
    FileDescriptor target(openat(folder, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
    if (!target.IsOpen())
        return false;
    char block[65536];
    for (;;) {
        const ssize_t got = read(source.Get(), block, sizeof block);
        // A signal may interrupt read before it has delivered anything; that is no error and the
        // same read is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        // End of file. The result of the close counts too, as a write error may show up only then,
        // and Linux refuses to execute a file that is still open for writing.
        if (got == 0)
            return target.Reset();
        if (!WriteAllBytes(target.Get(), std::string_view(block, static_cast<size_t>(got))))
            return false;
    }
}

} // namespace

bool LaunchUpdater()
{
    const NarrowString installer = FindInstaller();
    if (installer.IsEmpty())
        return false;
    std::string folderPath;
    const FileDescriptor folder = MakePrivateFolder(folderPath);
    if (!folder.IsOpen())
        return false;
    const std::string copy = folderPath + "/" + kInstallerProgramName;
    const bool copied = CopyExecutable(installer.GetText(), folder.Get(), kInstallerProgramName);
    // Scheduled before the copy starts, so the copy finds its own lines
    // (and leaves them while it runs): the copy goes first, then its folder.
    if (copied)
        MoveFileOnReboot(copy.c_str(), nullptr);
    // A null destination asks for deletion instead of a move.
    MoveFileOnReboot(folderPath.c_str(), nullptr);
    if (!copied)
        return false;
    ChildProcess installerProcess;
    const bool started = installerProcess.Start(copy, {"-remote"});
    // Nothing waits for the installer.
    installerProcess.Detach();
    return started;
}
