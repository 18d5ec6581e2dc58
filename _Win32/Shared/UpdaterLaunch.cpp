#include "_Win32/Shared/UpdaterLaunch.h"

#include "_Win32/Shared/ClientPaths.h"
#include "_Win32/Shared/RenameOnReboot.h"

#include "Platform/Process/ChildProcess.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

bool IsFile(const NarrowString& path)
{
    struct stat status {};
    return stat(path.GetText(), &status) == 0 && S_ISREG(status.st_mode);
}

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

} // namespace

bool LaunchUpdater()
{
    const NarrowString installer = FindInstaller();
    if (installer.IsEmpty())
        return false;
    const std::filesystem::path directory = std::string(GetInstallPrefix().View()) + "Temp";
    const std::filesystem::path copy = directory / kInstallerProgramName;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (!std::filesystem::copy_file(installer.GetText(), copy, std::filesystem::copy_options::overwrite_existing,
                                    error))
        return false;
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);

    const std::string program = copy.string();
    ChildProcess installerProcess;
    const bool started = installerProcess.Start(program, {"-remote"});
    // Nothing waits for the installer.
    installerProcess.Detach();
    MoveFileOnReboot(program.c_str(), nullptr);
    return started;
}
