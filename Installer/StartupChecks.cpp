/*
 * Turns the machine's checks into an error code or into the wizard's next step. Each check is run
 * through Passes, which counts an empty or throwing function as false. For the three required
 * checks false is a failure; for the outdated driver it means that no warning is shown.
 */
#include "Installer/StartupChecks.h"

#include "Installer/InstallerStrings.h"
#include "Client/Support/OpenGLInfo.h"
#include "Client/Support/SystemChecks.h"

#include "Platform/Gui/MessageBox.h"

namespace {

bool Passes(const std::function<bool()>& check)
{
    try {
        return check && check();
    } catch (...) {
        return false;
    }
}

} // namespace

StartupChecks MachineStartupChecks()
{
    StartupChecks checks;
    checks.systemSupported = [] {
        // Only the call's success counts; the name is dropped.
        char name[260] = {};
        return GetWindowsVersionName(sizeof name, name);
    };
    checks.openGLExtensions = [] { return CheckOpenGLExtensions(kRequiredOpenGLExtensions); };
    checks.installPermissions = [] { return HasInstallPermissions(); };
    checks.outdatedDriver = [] { return IsOpenGLVendor(kOutdatedDriverVendor); };
    return checks;
}

HRESULT FirstFailedCheck(const StartupChecks& checks)
{
    // The order decides what is reported: if extensions and permissions both fail, only
    // kErrorOpenGLExtensions comes back.
    if (!Passes(checks.systemSupported))
        return kErrorUnsupportedSystem;
    if (!Passes(checks.openGLExtensions))
        return kErrorOpenGLExtensions;
    if (!Passes(checks.installPermissions))
        return kErrorInstallPermissions;
    return S_OK;
}

StartupCheckResult RunStartupChecks(const StartupChecks& checks)
{
    if (FAILED(FirstFailedCheck(checks)))
        return StartupCheckResult::Failed;
    if (!Passes(checks.outdatedDriver))
        return StartupCheckResult::GoOn;
    const int32_t answer = ShowMessageBox(0, InstallerText(kStringDriverWarning).View(),
                                          InstallerText(kStringInstallationCaption).View(), MB_OKCANCEL | MB_ICONWARNING);
    return answer == IDCANCEL ? StartupCheckResult::Declined : StartupCheckResult::GoOn;
}
