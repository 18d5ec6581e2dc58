// The uninstall: removes what the uninstall records list (only records the
// client support library accepts: paths under the client's folders, keys
// under the system's own key and its uninstall key) and tells the user what
// is left.
#include "_Win32/Installer/ClientInstaller.h"

#include "_Win32/Installer/FileRemoval.h"
#include "_Win32/Installer/InstallErrors.h"
#include "_Win32/Installer/InstallerStrings.h"
#include "_Win32/Shared/ClientPaths.h"
#include "_Win32/Shared/RenameOnReboot.h"
#include "_Win32/Shared/SelfRegistration.h"
#include "_Win32/Shared/SystemChecks.h"
#include "_Win32/Shared/UninstallLog.h"

#include "Common/Code/QVExceptionClass.h"
#include "Platform/Registry/ScopedRegistryKey.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// RegDeleteValue needs KEY_SET_VALUE on the key it is given.
constexpr REGSAM kUninstallAccess = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;

// Loops over a local list of the recorded values, so dropping records on the way does not disturb
// the loop. A value that could not be deleted keeps its record, and LeftoverLines reports it
// later.
void RemoveRegistryValues(UninstallLog& records)
{
    std::vector<UninstallRegValue> values;
    records.ReadRegValues(values);
    for (const UninstallRegValue& value : values) {
        ScopedRegistryKey key;
        // The short circuit keeps RegDeleteValue away from a key that did not open.
        if (!key.Open(value.root, value.keyPath.GetText(), kUninstallAccess)
            || RegDeleteValue(key.Get(), value.valueName.GetText()) == ERROR_SUCCESS)
            records.RemoveRegValue(value.keyPath.GetText(), value.valueName.GetText(), value.root);
    }
}

void RemoveRegistryKeys(UninstallLog& records)
{
    std::vector<UninstallRegKey> keys;
    records.ReadRegKeys(keys);
    for (const UninstallRegKey& record : keys) {
        ScopedRegistryKey key;
        const bool opened = key.Open(record.root, record.keyPath.GetText(), kUninstallAccess);
        // RegDeleteTree is given the root and the path, not the opened handle, and takes the
        // subkeys and values along with the key.
        if (!opened || RegDeleteTree(record.root, record.keyPath.GetText()) == ERROR_SUCCESS)
            records.RemoveRegKey(record.keyPath.GetText(), record.root);
    }
}

// DeleteDirectoryTree drops the record itself when it succeeds, so this loop only has to drop
// records of folders that are already missing. A folder that is still there keeps its record for
// the report.
void RemoveDirectories(UninstallLog& records)
{
    std::vector<NarrowString> directories;
    records.ReadDirectories(directories);
    for (const NarrowString& directory : directories) {
        // Filled only because lstat needs a target; just its result and errno count. An error
        // other than ENOENT does not prove the folder is gone, so the record then stays.
        struct stat status {};
        // One that is gone already (with a folder above it) is done.
        if (!DeleteDirectoryTree(directory.GetText()) && lstat(directory.GetText(), &status) != 0 && errno == ENOENT)
            records.RemoveDirectory(directory.GetText());
    }
}

void AddLine(NarrowString& text, const NarrowString& line)
{
    text += line;
    text += "\r\n";
}

// One line per record still there.
NarrowString LeftoverLines(const UninstallLog& records)
{
    // Collects values, keys, files and directories in that order. An empty result means no record
    // is left, which UninstallWork tests before it adds the heading.
    NarrowString lines;
    std::vector<UninstallRegValue> values;
    records.ReadRegValues(values);
    for (const UninstallRegValue& value : values)
        AddLine(lines, FillPlaceholders(InstallerText(kStringReportRegistryValue),
                                        {value.keyPath.GetText(), value.valueName.GetText()}));
    std::vector<UninstallRegKey> keys;
    records.ReadRegKeys(keys);
    for (const UninstallRegKey& key : keys)
        AddLine(lines, FillPlaceholders(InstallerText(kStringReportRegistryKey), {key.keyPath.GetText()}));
    UninstallFileList files;
    records.ReadFiles(files);
    for (const auto& file : files)
        AddLine(lines, FillPlaceholders(InstallerText(kStringReportFile), {file.first.GetText()}));
    std::vector<NarrowString> directories;
    records.ReadDirectories(directories);
    for (const NarrowString& directory : directories)
        AddLine(lines, FillPlaceholders(InstallerText(kStringReportDirectory), {directory.GetText()}));
    return lines;
}

} // namespace

// Turns what UninstallWork throws into a failure code, the Failed state and an error box.
HRESULT CClientInstaller::Uninstall()
{
    try {
        return UninstallWork();
    } catch (const CQVExceptionClass& error) {
        errorCode_ = error.GetCode();
        innerCode_ = error.GetInnerCode();
        errorText_ = NarrowString(error.GetMessage());
        state_ = InstallState::Failed;
        MessageBoxRequest request{InstallerText(kStringClientCaption), {}, MessageBoxIcon::Error};
        // The inner code follows the text and the outer code stands on the second line, each
        // padded to eight hex digits: 0x5215 is shown as 0x00005215. The casts make negative codes
        // print as plain hex.
        NarrowString::Format(request.text, "%s (0x%08X)\r\nFailure (0x%08X)", errorText_.GetText(),
                             static_cast<uint32_t>(innerCode_), static_cast<uint32_t>(errorCode_));
        environment_.showMessageBox(request);
        return errorCode_;
    } catch (...) {
        // An exception of another type brings no code or text, so errorCode_, innerCode_ and
        // errorText_ keep their earlier values.
        state_ = InstallState::Failed;
        environment_.showMessageBox(
            {InstallerText(kStringClientCaption), InstallerText(kStringUninstallFailed), MessageBoxIcon::Error});
        return E_FAIL;
    }
}

// Works through registry, files and then folders, so that listed files are handled before the
// folders that may hold them. The report is built before the records file is removed, because
// LeftoverLines reads the records.
HRESULT CClientInstaller::UninstallWork()
{
    if (!HasInstallPermissions())
        Raise(__LINE__, kErrorInvalidPermissions);
    // Starts with an empty list, so paths from an earlier run are not reported again.
    pendingDeletions_.clear();
    UninstallLog records;
    RemoveRegistryValues(records);
    RemoveRegistryKeys(records);
    UninstallFileList files;
    records.ReadFiles(files);
    for (const auto& [path, flags] : files) {
        // Unregistering is given the file's path and so comes before the deletion. The flag is
        // toggled only after success; a failed attempt leaves it set in the record.
        if ((flags & kUninstallFileRegistered) != 0 && SUCCEEDED(UnregisterServer(path.GetText())))
            records.ToggleFileFlags(path.GetText(), kUninstallFileRegistered);
        DeleteOrSchedule(path.GetText());
    }
    RemoveDirectories(records);

    const NarrowString lines = LeftoverLines(records);
    const NarrowString recordsPath = records.GetPath();
    const FileRemoval removal = RemoveInstalledFile(recordsPath.View());
    // A records file that is already missing counts as done. With the other results it is left to
    // the restart and named in the box.
    if (removal.result != FileRemovalResult::Removed && removal.result != FileRemovalResult::Missing) {
        MoveFileOnReboot(recordsPath.GetText(), nullptr);
        pendingDeletions_.push_back(recordsPath);
    }

    // The box has up to two parts, leftovers and then paths waiting for the restart, with a blank
    // line between them. If both are empty, the success text replaces the request. Leftovers still
    // give S_OK.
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
