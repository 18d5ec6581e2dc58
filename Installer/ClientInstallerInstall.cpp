// The install step of the engine: extraction, placement, registration and
// the uninstall entry.
#include "Installer/ClientInstaller.h"

#include "Installer/CabinetExtractor.h"
#include "Installer/FilePlacement.h"
#include "Installer/InstallErrors.h"
#include "Installer/InstallerStrings.h"
#include "Client/Support/ClientPaths.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/RenameOnReboot.h"
#include "Client/Support/SelfRegistration.h"
#include "Client/Support/UninstallLog.h"
#include "Client/Support/VersionRecords.h"

#include "Platform/Registry/ScopedRegistryKey.h"
#include "Platform/SafeFiles/EntryChanges.h"

#include <cstdio>
#include <string>

namespace {

// Equality, not order, decides: with 2.2 installed and 2.1 offered this is false, so the older
// file is still placed. Two default versions match each other, but they count as unknown rather
// than up to date.
bool IsUpToDate(const UpdateItem& item)
{
    return item.GetInstalledVersion() == item.GetOfferedVersion() && item.GetOfferedVersion() != VersionNumber();
}

bool SetStringValue(HKEY key, const char* name, const std::string& text)
{
    // The size of a REG_SZ value includes the terminating null, hence the one added to the text's
    // length.
    return RegSetValueEx(key, name, REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                         static_cast<uint32_t>(text.size() + 1)) == ERROR_SUCCESS;
}

} // namespace

HRESULT CClientInstaller::Install()
{
    return RunStep([&] { return InstallWork(); });
}

// The placement lives across copying, registration and the uninstall entry. An exception from any
// of them unwinds it before its Finish, and its destructor then puts the previous files back.
// Extraction comes before it because it fills only the staging folder.
HRESULT CClientInstaller::InstallWork()
{
    // Either state will do, so a caller may go from the download straight to the install without
    // the locked-files check.
    RequireState({InstallState::Downloaded, InstallState::LockedFilesChecked});
    state_ = InstallState::Installing;
    HRESULT result = S_OK;
    if (workFound_ == 1) {
        ExtractStep();
        FilePlacement placement;
        CopyStep(placement);
        RegisterStep(&placement);
        UninstallEntryStep();
        // Finish deletes the kept previous files, after which nothing can be rolled back. It
        // therefore has to stay behind the last step that may raise.
        placement.Finish();
    } else {
        installLog_.Write("\r\n%s: Nothing to install!\r\n", CurrentTimeText().c_str());
        result = E_FAIL;
    }
    // Also reached when there was nothing to install: the version is recorded and the state
    // becomes Installed although the answer is E_FAIL. A raised failure skips both.
    SetCurrentVersion(versionFile_.GetInstallVersion().ToString().GetText());
    state_ = InstallState::Installed;
    return result;
}

// Takes each item's entry out of the cabinet that its source file names. The cabinet is itself an
// item of the update list, and its staging path is where the download lies. The first failure ends
// the step, with no target touched yet.
void CClientInstaller::ExtractStep()
{
    std::vector<UpdateItem*> items;
    ProgressRange(SelectItems(Extract, items));
    ProgressPos(0);
    for (UpdateItem* item : items) {
        HRESULT result = E_FAIL;
        // The cabinet and why nothing came of it.
        std::string failure = std::string(item->GetSourceFile().View()) + ": no download of it is listed";
        if (const UpdateItem* cabinet = updateList_.FindItem(item->GetSourceFile().View())) {
            CabinetExtractor extractor;
            result = extractor.Extract(cabinet->GetStagingPath(), installDirectory_, item->GetName());
            std::string why = extractor.GetFailure();
            // The entry is staged under its upper-cased name; the copy looks
            // for it under the component's own.
            const std::string& staged = item->GetStagingPath().GetText();
            // Anything but exactly one extracted file is a failure. The rename below relies on
            // this when it dereferences begin(), which would be invalid for an empty set.
            if (SUCCEEDED(result) && extractor.GetExtractedFiles().size() != 1) {
                result = E_FAIL;
                why = "holds more than one entry named " + std::string(item->GetName().View());
            }
            if (SUCCEEDED(result) && *extractor.GetExtractedFiles().begin() != staged
                && !RenameFile(*extractor.GetExtractedFiles().begin(), staged)) {
                result = E_FAIL;
                why = "its entry cannot be staged as " + staged;
            }
            failure = std::string(item->GetSourceFile().View()) + " " + why;
        }
        // Set before the raise, so that the failed item carries its result too.
        item->SetResult(Extract, result);
        if (FAILED(result))
            RaiseWithCause(__LINE__, kErrorExtract, {}, failure);
        UninstallLog().AddFile(item->GetStagingPath().GetText());
        ProgressStep();
    }
}

// Works in three passes: check the versions of all staged files, stage each one beside its target,
// then commit them together. Targets keep their old content until the commit, so a raise during
// staging leaves them as they were.
void CClientInstaller::CopyStep(FilePlacement& placement)
{
    std::vector<UpdateItem*> items;
    ProgressRange(SelectItems(Copy, items));
    ProgressPos(0);
    // Every staged file is checked before anything is placed.
    for (const UpdateItem* item : items) {
        VersionNumber staged;
        staged.FromFile(item->GetStagingPath().GetText());
        // An up-to-date item is exempt because the next loop never places its staged file.
        if (!IsUpToDate(*item) && staged != item->GetOfferedVersion())
            Raise(__LINE__, kErrorInstallData);
    }
    for (UpdateItem* item : items) {
        const NarrowString& source = item->GetStagingPath();
        const NarrowString& target = item->GetTargetPath();
        Status(kStatusCopying, source.GetText());
        if (IsUpToDate(*item)) {
            item->SetResult(UpToDate, 1);
            ProgressStep();
            continue;
        }
        MakeDestination(item->GetDestinationDirectory());
        // Answers 0 or an error number, and that number becomes the item's Copy result.
        const int error = placement.Stage(source.GetText(), target.GetText());
        item->SetResult(Copy, error);
        if (error != 0) {
            // A file left for the next start must be sure to arrive then.
            if (item->HasFlags(Required) || !MoveFileOnReboot(source.GetText(), target.GetText()))
                Raise(__LINE__, kErrorCopy, {source.GetText()});
            item->SetResult(CopyOnReboot, 1);
            installLog_.Write("\r\n%s: Copy file on reboot: %s", CurrentTimeText().c_str(), source.GetText());
            // The staged file must survive until the next start.
            ClearItemFlags(installDirectory_, Delete);
        }
        // Recorded for a file that arrives only at the next start as well, so that the uninstall
        // finds it.
        UninstallLog().AddFile(target.GetText());
        // Only a file that was staged into the placement may lose its source; one waiting for the
        // next start is still to be moved from there.
        if (error == 0)
            item->SetFlags(Delete);
        ProgressStep();
    }
    std::string failed;
    if (!placement.Commit(failed))
        Raise(__LINE__, kErrorCopy, {failed.c_str()});
}

void CClientInstaller::MakeDestination(const NarrowString& destination) const
{
    // The system directory and the client directory's folders are made
    // (and recorded) when missing; a folder that cannot be made fails the
    // file's placement, which reaches its folder without links.
    const NarrowString system = GetSystemDirectory();
    // The system directory is made first, since the destination may be a folder inside it.
    // Destinations outside both trees are not created here.
    if (destination.View().starts_with(system.View()))
        CreateDirectoryLogged(system.GetText());
    if (destination.View().starts_with(clientDirectory_.View()) || destination.View().starts_with(system.View()))
        CreateDirectoryLogged(destination.GetText());
}

// Passes no placement because this run has placed no files: a failing server raises the error,
// with nothing to unregister or put back.
HRESULT CClientInstaller::RegisterServers()
{
    return RunStep([&] {
        RegisterStep(nullptr);
        return S_OK;
    });
}

void CClientInstaller::RegisterStep(FilePlacement* placement)
{
    NarrowString noRegister;
    // The preference set to "1" skips registration altogether; the servers then get no registered
    // flag either, and the uninstall won't try to unregister them.
    if (PrefGetString(kPrefNoRegister, noRegister) && noRegister.Compare("1") == 0)
        return;
    std::vector<UpdateItem*> items;
    ProgressRange(SelectItems(Register, items));
    ProgressPos(0);
    std::vector<std::string> registered;
    for (UpdateItem* item : items) {
        const NarrowString& target = item->GetTargetPath();
        Status(kStatusRegistering, item->GetName().GetText());
        const HRESULT result = RegisterServer(target.GetText());
        item->SetResult(Register, result);
        // Stricter than SUCCEEDED: a success code other than S_OK, such as S_FALSE, counts as a
        // failure too.
        if (result != S_OK) {
            if (placement) {
                // Servers this run brought where there were none are
                // unregistered (the failed one too: it may have written part
                // of its registration); the rest keep the registration that
                // names the previous files, which are put back.
                registered.emplace_back(target.GetText());
                // Has to run before RollBack, which takes the new files away and clears the list
                // that BringsNewFile searches. Servers are undone in reverse order of
                // registration.
                for (auto server = registered.rbegin(); server != registered.rend(); ++server) {
                    if (placement->BringsNewFile(*server))
                        UnregisterServer(server->c_str());
                }
                placement->RollBack();
            }
            Raise(__LINE__, kErrorRegister, {target.GetText()});
        }
        registered.emplace_back(target.GetText());
        ProgressStep();
    }
    // Flags are written only once every server has registered, so a failed run leaves none behind.
    // UninstallWork unregisters just the files that carry this flag.
    for (const std::string& server : registered)
        UninstallLog().SetFileFlags(server.c_str(), kUninstallFileRegistered);
}

void CClientInstaller::UninstallEntryStep()
{
    ScopedRegistryKey key;
    // Without the key the step gives up quietly: the install still succeeds, but has no uninstall
    // entry and none of the records below.
    if (!key.Create(HKEY_LOCAL_MACHINE, kUninstallKey))
        return;
    SetStringValue(key.Get(), "DisplayName", InstallerText(kStringClientCaption).GetText());
    SetStringValue(key.Get(), "UninstallString", UninstallCommand());
    UninstallLog records;
    records.AddRegKey(kUninstallKey, HKEY_LOCAL_MACHINE);
    records.AddRegValue("DisplayName", kUninstallKey, HKEY_LOCAL_MACHINE);
    records.AddRegValue("UninstallString", kUninstallKey, HKEY_LOCAL_MACHINE);
    // These three keys are not written in this step. Recording them makes the uninstall delete
    // them with everything beneath them.
    records.AddRegKey(kPreferencesKey, HKEY_CURRENT_USER);
    records.AddRegKey(kCurrentVersionKey, HKEY_LOCAL_MACHINE);
    records.AddRegKey(kLatestVersionKey, HKEY_LOCAL_MACHINE);
}
