/*
 * Runs the installer engine against a local signed update server and a root of its own, and
 * gathers what each step returned. A release is published first; then RunInstall or Uninstall
 * builds a new engine on the same environment. Message boxes are answered at once and kept in the
 * order they came, and Tree and RequestsFor let a test compare what was left on disk and what was
 * fetched.
 */
#include "tests/support/InstallerTestBed.h"

#include "Client/Support/ClientPaths.h"

#include "Platform/Gui/MessageBox.h"
#include "Platform/Registry/RegistryStorePaths.h"

#include <fstream>
#include <system_error>

void RecordingInstallProgress::SetStatus(uint32_t stringId, const char* argument)
{
    // A null argument is kept as empty text, since a std::string cannot be built from null.
    statuses.emplace_back(stringId, argument ? argument : "");
}

MessageBoxRequest MessageBoxOf(const DialogRequest& request)
{
    MessageBoxRequest box{request.title.c_str(), request.text.c_str(), MessageBoxIcon::Information};
    // The icon is a number within the masked bits, not a flag: MB_ICONWARNING is 0x30 and
    // MB_ICONERROR 0x10, so testing the error bit alone would also match a warning. Other icons
    // stay Information.
    if ((request.style & MB_ICONMASK) == MB_ICONWARNING)
        box.icon = MessageBoxIcon::Warning;
    else if ((request.style & MB_ICONMASK) == MB_ICONERROR)
        box.icon = MessageBoxIcon::Error;
    return box;
}

InstallerTestBed::InstallerTestBed()
    : boxResponder_([this](const DialogRequest& request) {
        // The list is declared before the responder, so it is built earlier and outlives it.
        messageBoxes.push_back(MessageBoxOf(request));
        DialogAnswer answer;
        answer.button = IDOK;
        return answer;
    })
{
    // A machine set up as it should be has its programs directory.
    std::filesystem::create_directories(DefaultProgramFilesDirectory());
}

InstallerEnvironment InstallerTestBed::Environment()
{
    InstallerEnvironment environment;
    environment.source = server.Source();
    // Reports a connection without looking for one, so a run does not depend on the machine's
    // network.
    environment.isConnected = [](bool& connected) {
        connected = true;
        return S_OK;
    };
    return environment;
}

InstallRun InstallerTestBed::Install(const TestRelease& release, IInstallProgress* progress)
{
    PublishRelease(server, release, work);
    return RunInstall(progress);
}

InstallRun InstallerTestBed::RunInstall(IInstallProgress* progress)
{
    InstallRun run;
    CClientInstaller engine(true, Environment());
    run.prepare = engine.Prepare(progress);
    // Exactly 1 leads to the download and 0 to registration; another result skips both. Steps not
    // run keep S_OK, so prepare must be read before the later results mean anything.
    if (run.prepare == 1) {
        run.download = engine.Download();
        if (SUCCEEDED(run.download))
            run.install = engine.Install();
    } else if (run.prepare == 0) {
        run.registerServers = engine.RegisterServers();
    }
    // Read ahead of Finish, so these show what the steps themselves left behind.
    run.stateBeforeFinish = engine.GetState();
    run.errorCode = engine.GetErrorCode();
    run.errorText = engine.GetErrorText().GetText();
    run.finish = engine.Finish();
    return run;
}

HRESULT InstallerTestBed::Uninstall()
{
    CClientInstaller engine(false, Environment());
    return engine.Uninstall();
}

std::filesystem::path InstallerTestBed::ClientFile(const std::string& name)
{
    return std::filesystem::path(GetClientDirectory().GetText()) / name;
}

std::map<std::string, std::string> InstallerTestBed::Tree() const
{
    const std::string userStore = RegistryStorePath(HKEY_CURRENT_USER);
    const std::string machineStore = RegistryStorePath(HKEY_LOCAL_MACHINE);
    std::map<std::string, std::string> tree;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.GetPath())) {
        const std::string path = entry.path().string();
        if (path.starts_with(userStore) || path.starts_with(machineStore))
            continue;
        // Links are asked about first because is_directory follows them: a link to a folder would
        // otherwise be recorded as a folder.
        if (entry.is_symlink())
            tree[path] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            tree[path] = "folder";
        else
            tree[path] = TempDirectory::ReadFile(entry.path());
    }
    return tree;
}

size_t InstallerTestBed::RequestsFor(const std::string& name)
{
    size_t count = 0;
    // The whole target must match, so a request with a query string is not counted.
    for (const LoopbackHttpServer::Request& request : server.Http().GetRequests())
        count += request.target == "/update/" + name ? 1 : 0;
    return count;
}

std::string VersionText(std::array<uint32_t, 4> parts)
{
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "."
           + std::to_string(parts[3]);
}

TestComponent VersionedComponent(const std::string& name, const std::string& cabinet, std::array<uint32_t, 4> version,
                                 std::string_view marker)
{
    TestComponent component;
    component.name = name;
    component.cabinet = cabinet;
    // The same four parts go into the file and the component's text, so the two agree.
    component.bytes = VersionedFileBytes(version, marker);
    component.version = VersionText(version);
    return component;
}

TestComponent ServerComponent(const char* path, const std::string& name, const std::string& cabinet,
                              std::array<uint32_t, 4> version)
{
    TestComponent component;
    component.name = name;
    component.cabinet = cabinet;
    // Here the bytes come from a built file, so the version passed in must be the one that file
    // was built with.
    component.bytes = TempDirectory::ReadFile(path);
    component.version = VersionText(version);
    component.registerServer = true;
    return component;
}
