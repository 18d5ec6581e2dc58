#pragma once
// A machine for the installer's tests: its own system root, an update
// server on the loopback that publishes signed releases, the engine's
// environment pointing there, and a record of the message boxes shown
// (answered with OK by a dialog responder of its own while it lives).
#include "Installer/ClientInstaller.h"
#include "Platform/Gui/DialogResponder.h"
#include "Core/Utility/Guid.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/SignedUpdateServer.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestClientRelease.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// What the progress sink was told.
class RecordingInstallProgress : public IInstallProgress {
public:
    void SetStatus(uint32_t stringId, const char* argument) override;
    void SetProgressRange(int32_t maximum) override { ranges.push_back(maximum); }
    void SetProgressPos(int32_t position) override { positions.push_back(position); }
    void StepProgress(int32_t amount) override { steps.push_back(amount); }

    std::vector<std::pair<uint32_t, std::string>> statuses;
    std::vector<int32_t> ranges;
    std::vector<int32_t> positions;
    std::vector<int32_t> steps;
};

// The results of an install run the way the silent installer runs it.
struct InstallRun {
    HRESULT prepare = S_OK;
    HRESULT download = S_OK;
    HRESULT install = S_OK;
    HRESULT registerServers = S_OK;
    HRESULT finish = S_OK;
    InstallState stateBeforeFinish = InstallState::New;
    HRESULT errorCode = S_OK;
    std::string errorText;
};

class InstallerTestBed {
public:
    InstallerTestBed();

    InstallerEnvironment Environment();
    // Publishes the release and runs Prepare, Download and Install (or
    // RegisterServers when nothing is to be installed), then Finish.
    InstallRun Install(const TestRelease& release, IInstallProgress* progress = nullptr);
    // Runs the engine on what is published now.
    InstallRun RunInstall(IInstallProgress* progress = nullptr);
    HRESULT Uninstall();

    // The client directory joined with the name.
    static std::filesystem::path ClientFile(const std::string& name);
    // Every file, link and folder under the root but the registry's stores,
    // with a file's bytes or a link's target.
    std::map<std::string, std::string> Tree() const;
    // How often the server was asked for the path under its update folder.
    size_t RequestsFor(const std::string& name);

    ScopedTuvikRoot root;
    SignedUpdateServer server;
    TempDirectory work;
    std::vector<MessageBoxRequest> messageBoxes;

private:
    ScopedDialogResponder boxResponder_;
};

// The installer's box as a responder was asked it.
MessageBoxRequest MessageBoxOf(const DialogRequest& request);

inline constexpr std::array<uint32_t, 4> kFirst{2, 0, 1, 0};
inline constexpr std::array<uint32_t, 4> kSecond{2, 0, 2, 0};
// The class the registering test server registers.
inline const Guid kTestClass(0x1A2B3C4D, 0x5E6F7081, 0x92A3B4C5, 0xD6E7F809);

// The text of the version's four parts.
std::string VersionText(std::array<uint32_t, 4> parts);

// A component of the release whose file is a versioned ELF file.
TestComponent VersionedComponent(const std::string& name, const std::string& cabinet, std::array<uint32_t, 4> version,
                                 std::string_view marker);

// A self-registering server built for the tests (the file at path) as a
// component of the release, at its build's version.
TestComponent ServerComponent(const char* path, const std::string& name, const std::string& cabinet,
                              std::array<uint32_t, 4> version);
