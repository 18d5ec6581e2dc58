#include "Installer/InstallerApp.h"

#include "Installer/InstallWizardSheet.h"
#include "Installer/InstallerCommandLineInfo.h"

#include <cstdio>
#include "Client/Support/ClientPaths.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/RenameOnReboot.h"

CInstallerApp::CInstallerApp(InstallerEnvironmentFactory environment, StartupChecks checks)
    : environment_(std::move(environment))
    , checks_(std::move(checks))
{
}

HRESULT CInstallerApp::Run(const std::vector<std::string>& parameters)
{
    // What was left for this start (files that were in use, the copy an
    // update ran from) is replaced or removed first.
    ApplyPendingRenames();
    const CInstallerCommandLineInfo commandLine = CInstallerCommandLineInfo::Parse(parameters);
    HRESULT result = E_FAIL;
    switch (commandLine.GetMode()) {
    case InstallerMode::Silent:
        // The silent install wins; whoever asked for both is told.
        if (commandLine.uninstall)
            std::fputs("Qxsetup: -uninstall was not done because -silent was given (the silent install runs)\n",
                       stderr);
        result = RunSilent(commandLine.remote);
        break;
    case InstallerMode::Uninstall:
        result = RunUninstall();
        break;
    case InstallerMode::RemoteWizard:
    case InstallerMode::Wizard:
        result = RunWizard(commandLine.remote);
        break;
    }
    PrefSetDword(kPrefInstallReturnCode, static_cast<uint32_t>(result));
    return result;
}

HRESULT CInstallerApp::RunSilent(bool remote)
{
    InstallerEnvironment environment = environment_(remote);
    // A silent run shows nothing.
    environment.showMessageBox = WriteMessageBoxToStandardError;
    CClientInstaller engine(remote, std::move(environment));
    HRESULT result = engine.Prepare(nullptr);
    // Without the wizard nobody is asked about files in use: a file that is
    // not required is replaced at the next start.
    if (result == 1) {
        result = engine.Download();
        if (SUCCEEDED(result))
            result = engine.Install();
    } else if (result == 0) {
        result = engine.RegisterServers();
    }
    const HRESULT finished = engine.Finish();
    const HRESULT outcome = FAILED(result) ? result : finished;
    if (FAILED(outcome))
        ReportSilentFailure(outcome, engine);
    return outcome;
}

void CInstallerApp::ReportSilentFailure(HRESULT outcome, const CClientInstaller& engine)
{
    // Only the log says more; a script that ran the install gets the gist.
    const char* text = engine.GetErrorCode() == outcome && engine.GetErrorText().GetLength() > 0
                           ? engine.GetErrorText().GetText()
                           : "the install did not complete";
    std::fprintf(stderr, "Qxsetup: the silent install failed (0x%08X): %s (the log is %s)\n",
                 static_cast<uint32_t>(outcome), text, GetClientDirectory("Install.log").GetText());
}

HRESULT CInstallerApp::RunUninstall()
{
    CClientInstaller engine(false, environment_(false));
    return engine.Uninstall();
}

HRESULT CInstallerApp::RunWizard(bool remote)
{
    CInstallWizardSheet sheet(remote, environment_(remote), checks_);
    return sheet.DoModal() == ID_WIZFINISH ? S_OK : E_FAIL;
}
