#pragma once
// The installer program's run: the switches choose one mode, the mode's
// result is kept as the preference InstallReturnCode, and the exit code is
// 0 after success and -1 after a failure.
#include "Installer/ClientInstaller.h"
#include "Installer/StartupChecks.h"

#include <functional>
#include <string>
#include <vector>

using InstallerEnvironmentFactory = std::function<InstallerEnvironment(bool remote)>;

class CInstallerApp {
public:
    explicit CInstallerApp(InstallerEnvironmentFactory environment = DefaultInstallerEnvironment,
                           StartupChecks checks = MachineStartupChecks());

    // Does the renames left for the installer's start, runs the mode of the
    // parameters (the program's arguments after its name) and keeps the
    // result; the result.
    HRESULT Run(const std::vector<std::string>& parameters);

    static int ExitCodeOf(HRESULT result) { return result < 0 ? -1 : 0; }

private:
    HRESULT RunSilent(bool remote);
    // One line on standard error for a silent run that failed: its code,
    // the engine's text and where the install log is.
    static void ReportSilentFailure(HRESULT outcome, const CClientInstaller& engine);
    HRESULT RunUninstall();
    HRESULT RunWizard(bool remote);

    InstallerEnvironmentFactory environment_;
    StartupChecks checks_;
};
