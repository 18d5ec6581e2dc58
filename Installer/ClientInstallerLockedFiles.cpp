// The engine's check for required files in use before it installs.
#include "Installer/ClientInstaller.h"

#include "Installer/InstallerStrings.h"
#include "Installer/LockedFileProbe.h"
#include "Client/Support/Preferences.h"

#include "Platform/Gui/MessageBox.h"

HRESULT CClientInstaller::CheckLockedFiles(const LockedFilesPrompt& prompt)
{
    return RunStep([&] { return CheckLockedFilesWork(prompt); });
}

std::vector<std::string> CClientInstaller::FindLockedFiles() const
{
    std::vector<std::string> locked;
    std::vector<UpdateItem*> items;
    SelectItems(Copy, items);
    for (const UpdateItem* item : items) {
        Status(kStatusCheckingLockedFiles, (installDirectory_ + item->GetName()).GetText());
        // A file that is not required is replaced at the next start instead.
        if (item->GetInstalledVersion() < item->GetOfferedVersion() && item->HasFlags(Required)
            && IsFileInUse(item->GetTargetPath().GetText()))
            locked.emplace_back(item->GetTargetPath().GetText());
    }
    return locked;
}

HRESULT CClientInstaller::CheckLockedFilesWork(const LockedFilesPrompt& prompt)
{
    RequireState({InstallState::Downloaded});
    state_ = InstallState::CheckingLockedFiles;
    HRESULT result = S_OK;
    for (;;) {
        const std::vector<std::string> locked = FindLockedFiles();
        if (locked.empty())
            break;
        if (prompt(locked) == IDCANCEL) {
            // The control offers this version again at its next start.
            PrefDelete(versionFile_.GetInstallVersion().ToString().GetText());
            result = E_FAIL;
            break;
        }
    }
    state_ = InstallState::LockedFilesChecked;
    return result;
}
