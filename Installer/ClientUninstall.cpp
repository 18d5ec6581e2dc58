// The uninstall: removes what the uninstall records list (only records the
// client support library accepts: paths under the client's folders, keys
// under the system's own key and its uninstall key) and tells the user what
// is left.
#include "Installer/ClientInstaller.h"

#include "Installer/FileRemoval.h"
#include "Installer/InstallErrors.h"
#include "Installer/InstallerStrings.h"
#include "Client/Support/ClientPaths.h"
#include "Client/Support/RenameOnReboot.h"
#include "Client/Support/SelfRegistration.h"
#include "Client/Support/SystemChecks.h"
#include "Client/Support/UninstallLog.h"

#include "Common/Code/QVExceptionClass.h"
#include "Platform/Registry/ScopedRegistryKey.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

constexpr REGSAM kUninstallAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;

// The records that could not be acted on, kept in memory: the records
// file lies in the client directory, which the uninstall removes.
struct Leftovers {
    std::vector<UninstallRegValue> values;
    std::vector<UninstallRegKey> keys;
    std::vector<NarrowString> files;
    std::vector<NarrowString> directories;
};

bool Exists(const NarrowString& path)
{
    struct stat status {};
    return lstat(path.GetText(), &status) == 0;
}

// Deletes what each record names (remove: true when it is gone or was
// never there) and drops the record; a record whose thing stays is kept.
template <typename Record, typename Remove, typename Forget>
void RemoveEach(std::vector<Record> records, Remove remove, Forget forget, std::vector<Record>& left)
{
    for (Record& record : records) {
        if (remove(record))
            forget(record);
        else
            left.push_back(std::move(record));
    }
}

void RemoveRegistryValues(UninstallLog& records, Leftovers& left)
{
    std::vector<UninstallRegValue> values;
    records.ReadRegValues(values);
    RemoveEach(
        std::move(values),
        [](const UninstallRegValue& value) {
            ScopedRegistryKey key;
            return !key.Open(value.root, value.keyPath.GetText(), kUninstallAccess)
                   || RegDeleteValue(key.Get(), value.valueName.GetText()) == ERROR_SUCCESS;
        },
        [&](const UninstallRegValue& value) {
            records.RemoveRegValue(value.keyPath.GetText(), value.valueName.GetText(), value.root);
        },
        left.values);
}

void RemoveRegistryKeys(UninstallLog& records, Leftovers& left)
{
    std::vector<UninstallRegKey> keys;
    records.ReadRegKeys(keys);
    RemoveEach(
        std::move(keys),
        [](const UninstallRegKey& record) {
            ScopedRegistryKey key;
            return !key.Open(record.root, record.keyPath.GetText(), kUninstallAccess)
                   || RegDeleteTree(record.root, record.keyPath.GetText()) == ERROR_SUCCESS;
        },
        [&](const UninstallRegKey& record) { records.RemoveRegKey(record.keyPath.GetText(), record.root); },
        left.keys);
}

void RemoveDirectories(UninstallLog& records, Leftovers& left)
{
    std::vector<NarrowString> directories;
    records.ReadDirectories(directories);
    for (NarrowString& directory : directories) {
        if (DeleteDirectoryTree(directory.GetText()))
            continue;
        // One that is gone already (with a folder above it) is done.
        if (Exists(directory))
            left.directories.push_back(std::move(directory));
        else
            records.RemoveDirectory(directory.GetText());
    }
}

void AddLine(NarrowString& text, const NarrowString& line)
{
    text += line;
    text += "\r\n";
}

// One line per record still there; a file or folder that went with a
// folder above it is not.
NarrowString LeftoverLines(const Leftovers& left)
{
    NarrowString lines;
    for (const UninstallRegValue& value : left.values)
        AddLine(lines, FillPlaceholders(InstallerText(kStringReportRegistryValue),
                                        {value.keyPath.GetText(), value.valueName.GetText()}));
    for (const UninstallRegKey& key : left.keys)
        AddLine(lines, FillPlaceholders(InstallerText(kStringReportRegistryKey), {key.keyPath.GetText()}));
    for (const NarrowString& file : left.files) {
        if (Exists(file))
            AddLine(lines, FillPlaceholders(InstallerText(kStringReportFile), {file.GetText()}));
    }
    for (const NarrowString& directory : left.directories) {
        if (Exists(directory))
            AddLine(lines, FillPlaceholders(InstallerText(kStringReportDirectory), {directory.GetText()}));
    }
    return lines;
}

} // namespace

HRESULT CClientInstaller::Uninstall()
{
    try {
        return UninstallWork();
    } catch (const CQVExceptionClass& error) {
        KeepFailure(error);
        MessageBoxRequest request{InstallerText(kStringClientCaption), {}, MessageBoxIcon::Error};
        NarrowString::Format(request.text, "%s (0x%08X)\r\nFailure (0x%08X)", errorText_.GetText(),
                             static_cast<uint32_t>(innerCode_), static_cast<uint32_t>(errorCode_));
        environment_.showMessageBox(request);
        return errorCode_;
    } catch (...) {
        state_ = InstallState::Failed;
        environment_.showMessageBox(
            {InstallerText(kStringClientCaption), InstallerText(kStringUninstallFailed), MessageBoxIcon::Error});
        return E_FAIL;
    }
}

HRESULT CClientInstaller::UninstallWork()
{
    if (!HasInstallPermissions())
        Raise(__LINE__, kErrorInvalidPermissions);
    pendingDeletions_.clear();
    UninstallLog records;
    Leftovers left;
    RemoveRegistryValues(records, left);
    RemoveRegistryKeys(records, left);
    UninstallFileList files;
    records.ReadFiles(files);
    for (const auto& [path, flags] : files) {
        if ((flags & kUninstallFileRegistered) != 0 && SUCCEEDED(UnregisterServer(path.GetText())))
            records.ToggleFileFlags(path.GetText(), kUninstallFileRegistered);
        if (DeleteOrSchedule(path.GetText()) != 0)
            left.files.push_back(path);
    }
    RemoveDirectories(records, left);

    const NarrowString lines = LeftoverLines(left);
    const NarrowString recordsPath = records.GetPath();
    const FileRemoval removal = RemoveInstalledFile(recordsPath.View());
    // Without records from an install (a second uninstall) the records file
    // found missing is a deletion that failed: it is left for the restart,
    // and the user told so. Records of an install may go with their folder.
    const bool removed = removal.result == FileRemovalResult::Removed ||
                         (removal.result == FileRemovalResult::Missing && hadRecords_);
    if (!removed) {
        MoveFileOnReboot(recordsPath.GetText(), nullptr);
        pendingDeletions_.push_back(recordsPath);
    }

    MessageBoxRequest request{InstallerText(kStringClientCaption), {}, MessageBoxIcon::Warning};
    if (!lines.IsEmpty())
        request.text = InstallerText(kStringNotDeleted) + lines;
    if (!pendingDeletions_.empty()) {
        if (!request.text.IsEmpty())
            request.text += "\r\n";
        request.text += InstallerText(kStringDeletedAtRestart);
        for (const NarrowString& path : pendingDeletions_)
            AddLine(request.text, path);
    }
    if (request.text.IsEmpty())
        request = {InstallerText(kStringClientCaption), InstallerText(kStringUninstallSucceeded),
                   MessageBoxIcon::Information};
    environment_.showMessageBox(request);
    return S_OK;
}
