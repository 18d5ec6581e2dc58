/*
 * Runs an installation in steps on one object: Prepare checks the surroundings, fetches the
 * version file and builds the update list, Download fetches the listed files, and Finish deletes
 * what is marked for deletion and writes the item report. Each step goes through RunStep, which
 * turns exceptions into an HRESULT and marks the run as failed. state_ enforces the order of
 * Prepare and Download, while Finish accepts any state and can follow a failure. The steps share
 * updateList_, whose items carry flags for the work to do and a result per step.
 */
#include "Installer/ClientInstaller.h"

#include <sys/stat.h>

#include "Installer/CommandLineQuoting.h"
#include "Installer/FileRemoval.h"
#include "Installer/InstallErrors.h"
#include "Installer/InstallerStrings.h"
#include "Client/Support/ClientPaths.h"
#include "Client/Support/RenameOnReboot.h"
#include "Client/Support/SystemChecks.h"
#include "Client/Support/UninstallLog.h"
#include "Client/Support/VersionRecords.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/WideString.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

constexpr const char16_t* kClientInstallerSource = u"_Win32\\Installer\\TuvikClientInstaller";

// A download's failure: the file that differs from what the version file
// lists, or the URL and the reason.
std::string DownloadFailureText(const NarrowString& name, const NarrowString& url, const DownloadFailure& failure)
{
    // Without a reason the URL stands in, so the message still tells which download failed.
    const std::string why = failure.why.empty() ? std::string(url.GetText()) : failure.why;
    switch (failure.check) {
    case DownloadCheck::Size:
        return "The size of " + std::string(name.GetText()) + " differs from the version file's (" + why + ")";
    case DownloadCheck::Sha256:
        return "The SHA-256 of " + std::string(name.GetText()) + " differs from the version file's (" + why + ")";
    case DownloadCheck::None:
        break;
    }
    return why;
}

} // namespace

InstallerEnvironment DefaultInstallerEnvironment(bool remote)
{
    InstallerEnvironment environment;
    // A run that is not remote reads from the local source, and PrepareWork then skips the
    // connection check.
    environment.source.baseUrl = remote ? NarrowString(kBuiltInUpdateBaseUrl) : GetLocalSourceUrl("");
    GetUserAgent(InstallerText(kStringProductName).GetText(), environment.source.userAgent);
    return environment;
}

// Program and switch are handed over as separate arguments, so the quoting can tell a space inside
// the path from one between arguments.
std::string UninstallCommand()
{
    return QuoteArgumentVector({GetClientDirectory(kInstallerProgramName).GetText(), "-uninstall"});
}

namespace {
bool UninstallRecordsExist()
{
    struct stat status {};
    // lstat looks at the entry itself, so a symbolic link counts even if its target is gone. When
    // the call fails, the records count as absent.
    return lstat(UninstallLog().GetPath().GetText(), &status) == 0;
}
} // namespace

CClientInstaller::CClientInstaller(bool remote)
    : CClientInstaller(remote, DefaultInstallerEnvironment(remote))
{
}

// The records are looked for here, before FetchVersionFile and DownloadWork add to the uninstall
// log, so hadRecords_ describes the machine as it was before this run.
CClientInstaller::CClientInstaller(bool remote, InstallerEnvironment environment)
    : remote_(remote)
    , environment_(std::move(environment))
    , hadRecords_(UninstallRecordsExist())
    , clientDirectory_(GetClientDirectory())
    , installDirectory_(GetInstallDirectory())
{
}

// Destruction does not call Finish; the owner has to do so for the staged files to be deleted.
CClientInstaller::~CClientInstaller() = default;

// Exceptions of a step end here, which lets the code below use Raise at any depth. A
// CQVExceptionClass gives its own code as the result, anything else E_FAIL.
HRESULT CClientInstaller::RunStep(const std::function<HRESULT()>& work)
{
    try {
        return work();
    } catch (const CQVExceptionClass& error) {
        // Has to come before the log line, which prints the fields filled here.
        KeepFailure(error);
        installLog_.Write("%s: Failure (0x%08X): %s (0x%08X)\r\n", CurrentTimeText().c_str(),
                          static_cast<uint32_t>(errorCode_), errorText_.GetText(), static_cast<uint32_t>(innerCode_));
        return errorCode_;
    } catch (...) {
        state_ = InstallState::Failed;
        installLog_.Write("%s: Unknown Exception\r\n", CurrentTimeText().c_str());
        return E_FAIL;
    }
}

void CClientInstaller::KeepFailure(const CQVExceptionClass& error)
{
    errorCode_ = error.GetCode();
    innerCode_ = error.GetInnerCode();
    errorText_ = NarrowString(error.GetMessage());
    state_ = InstallState::Failed;
}

NarrowString CClientInstaller::ErrorText(HRESULT code, std::initializer_list<const char*> arguments) const
{
    // The low 16 bits of the code are the id of its text: 0x80041234 looks up 0x1234.
    const NarrowString text = InstallerText(static_cast<uint32_t>(code) & 0xFFFFu);
    // When there is no text for the code, the first argument is used alone, so the detail is not
    // lost.
    if (text.IsEmpty() && arguments.size() > 0)
        return NarrowString(*arguments.begin());
    return FillPlaceholders(text, arguments);
}

void CClientInstaller::Raise(int32_t line, HRESULT code, std::initializer_list<const char*> arguments,
                             HRESULT innerCode) const
{
    RaiseText(line, code, ErrorText(code, arguments).GetText(), innerCode);
}

// The cause is appended after the placeholders were filled, so nothing inside it is taken for a
// placeholder.
void CClientInstaller::RaiseWithCause(int32_t line, HRESULT code, std::initializer_list<const char*> arguments,
                                      const std::string& cause) const
{
    RaiseText(line, code, std::string(ErrorText(code, arguments).GetText()) + " " + cause);
}

// The other Raise methods end here, which keeps the source name in one place. The line is the
// caller's, passed down from __LINE__.
void CClientInstaller::RaiseText(int32_t line, HRESULT code, const std::string& text, HRESULT innerCode) const
{
    RaiseQVException(kClientInstallerSource, line, code, innerCode, WideString(text.c_str()));
}

// Raises in a wrong state, and RunStep then sets Failed. A second Prepare is therefore not
// ignored: it ends the run, and Download will refuse as well.
void CClientInstaller::RequireState(std::initializer_list<InstallState> allowed) const
{
    if (std::find(allowed.begin(), allowed.end(), state_.load()) == allowed.end())
        Raise(__LINE__, kErrorInvalidInstallPoint);
}

// This and the three progress methods below do nothing without a sink, so the steps can call them
// unconditionally.
void CClientInstaller::Status(uint32_t id, const char* argument) const
{
    if (sink_)
        sink_->SetStatus(id, argument);
}

void CClientInstaller::ProgressRange(int32_t maximum) const
{
    if (sink_)
        sink_->SetProgressRange(maximum);
}

void CClientInstaller::ProgressPos(int32_t position) const
{
    if (sink_)
        sink_->SetProgressPos(position);
}

void CClientInstaller::ProgressStep(int32_t amount) const
{
    if (sink_)
        sink_->StepProgress(amount);
}

// Hands out borrowed pointers; the items still belong to updateList_. Earlier contents of the
// vector are dropped, and the count is returned so that it can serve directly as a progress range.
int32_t CClientInstaller::SelectItems(uint32_t mask, std::vector<UpdateItem*>& items) const
{
    items.clear();
    for (const auto& item : updateList_.GetItems()) {
        if (item->HasFlags(mask))
            items.push_back(item.get());
    }
    return static_cast<int32_t>(items.size());
}

// A name that is not in the list is silently ignored, here and in the two methods below.
void CClientInstaller::SetItemResult(const NarrowString& name, uint32_t step, int32_t result)
{
    if (UpdateItem* item = updateList_.FindItem(name.View()))
        item->SetResult(step, result);
}

void CClientInstaller::SetItemFlags(const NarrowString& name, uint32_t bits)
{
    if (UpdateItem* item = updateList_.FindItem(name.View()))
        item->SetFlags(bits);
}

void CClientInstaller::ClearItemFlags(const NarrowString& name, uint32_t bits)
{
    // Only bits that are set may be toggled, as toggling a clear bit would set it. With flags 6,
    // clearing 3 toggles 2 and leaves 4.
    if (UpdateItem* item = updateList_.FindItem(name.View()))
        item->ToggleFlags(item->GetFlags() & bits);
}

HRESULT CClientInstaller::Prepare(IInstallProgress* sink)
{
    return RunStep([&] { return PrepareWork(sink); });
}

// Permissions and state are checked before anything is changed. The directories must exist before
// the version file is stored, and that file must be parsed before the list can be built. The value
// returned is what Build gave, so success is not tied to S_OK.
HRESULT CClientInstaller::PrepareWork(IInstallProgress* sink)
{
    if (!HasInstallPermissions())
        Raise(__LINE__, kErrorInvalidPermissions);
    RequireState({InstallState::New});
    state_ = InstallState::Preparing;
    // The sink is borrowed until FinishWork clears the pointer, so it must stay alive up to then,
    // even after a failed step.
    sink_ = sink;
    workFound_ = 0;
    ProgressRange(5);
    ProgressPos(0);
    Status(kStatusInitializing);
    installLog_.Write("\r\n%s: Installation Started", CurrentTimeText().c_str());
    ProgressPos(1);
    Status(kStatusVerifying);

    if (!CreateClientDirectories())
        Raise(__LINE__, kErrorClientDirectory);
    CreateDirectoryLogged(installDirectory_.GetText());
    // The staging folder goes when the run finishes.
    updateList_.AddFile(installDirectory_, Delete);

    ProgressPos(2);
    Status(kStatusCheckingInternet);
    // A check that fails and a check that finds no connection raise the same error; only the first
    // carries an inner code.
    if (remote_) {
        bool connected = false;
        const HRESULT result = environment_.isConnected(connected);
        if (FAILED(result))
            Raise(__LINE__, kErrorNoConnection, {}, result);
        if (!connected)
            Raise(__LINE__, kErrorNoConnection);
    }
    const NarrowString local = FetchVersionFile();

    ProgressPos(4);
    if (FAILED(versionFile_.Load(local.GetText())))
        Raise(__LINE__, kErrorVersionFileParse);
    const NarrowString offered = versionFile_.GetInstallVersion().ToString();
    installLog_.Write("\r\n%s: Checking version %s", CurrentTimeText().c_str(), offered.GetText());
    ProgressPos(5);

    NarrowString installedText;
    GetCurrentVersion(installedText);
    VersionNumber installed;
    installed.Parse(installedText.GetText());
    if (versionFile_.GetInstallVersion() < installed && offered.Compare("0.0.0.0") != 0) {
        installLog_.Write("\r\n%s: Installing an older version!", CurrentTimeText().c_str());
        Raise(__LINE__, kErrorOlderVersion, {offered.GetText(), installed.ToString().GetText()});
    }

    // Comes after the version test, so a refused offer puts no items of its own into the list.
    workFound_ = updateList_.Build(versionFile_);
    // These copies are collected only for the log, which shows the name with the installed and the
    // offered version.
    std::vector<UpdateItem*> copies;
    SelectItems(Copy, copies);
    for (const UpdateItem* item : copies)
        installLog_.Write("\r\n%s\t%s\t%s", item->GetName().GetText(), item->GetInstalledVersion().ToString().GetText(),
                          item->GetOfferedVersion().ToString().GetText());
    // Set last: an exception further up leaves the run Failed, and Download then does not start.
    state_ = InstallState::Prepared;
    return workFound_;
}

// Returns the local path only for a file that was fetched; the failing outcomes leave by
// exception.
NarrowString CClientInstaller::FetchVersionFile()
{
    const NarrowString name = InstallerText(kStringVersionFileName);
    const NarrowString url = GetUpdateUrl(environment_.source.baseUrl.GetText(), name.GetText());
    const NarrowString local = installDirectory_ + name;
    // The :: selects the flag, since plain Download would mean the method inside this class.
    UpdateItem& item = updateList_.AddFile(local, ::Download);
    ProgressPos(3);
    Status(kStatusAccessingVersion);
    installLog_.Write("\r\n%s: Downloading version file %s to %s", CurrentTimeText().c_str(), url.GetText(),
                      local.GetText());
    DownloadFailure failure;
    // Here too the prefix is needed, to reach the free function that the method of the same name
    // hides.
    const VersionFileFetch fetch = ::FetchVersionFile(environment_.source, local.GetText(), &failure);
    // Recorded before the switch, whose failing cases raise, so the item keeps its E_FAIL.
    item.SetResult(::Download, fetch == VersionFileFetch::Fetched ? S_OK : E_FAIL);
    // The reason names the file that failed: the version file or its signature.
    switch (fetch) {
    case VersionFileFetch::TransferFailed:
        Raise(__LINE__, kErrorVersionFileDownload, {failure.why.empty() ? url.GetText() : failure.why.c_str()});
    case VersionFileFetch::BadSignature:
        RaiseText(__LINE__, kErrorVersionFileParse, "The signature " + failure.why + ".");
    case VersionFileFetch::Refused:
        Raise(__LINE__, kErrorVersionFileParse);
    case VersionFileFetch::Fetched:
        break;
    }
    // Marks the file for FinishWork. The log entry made next is taken out again once
    // DeleteOrSchedule finds the file gone.
    item.SetFlags(Delete);
    UninstallLog().AddFile(local.GetText());
    return local;
}

HRESULT CClientInstaller::Download()
{
    return RunStep([&] { return DownloadWork(); });
}

// Stops at the first file that fails and leaves the ones behind it untried. Files fetched earlier
// are already logged and marked for deletion one by one, so Finish can still remove them.
HRESULT CClientInstaller::DownloadWork()
{
    RequireState({InstallState::Prepared});
    state_ = InstallState::Downloading;
    installLog_.Write("\r\n%s: Initiating Download", CurrentTimeText().c_str());
    std::vector<UpdateItem*> downloads;
    SelectItems(::Download, downloads);
    // The sum is kept in 64 bits and capped for the sink's 32-bit range: two sizes of
    // 1,500,000,000 add up to 3,000,000,000 and are shown as 2,147,483,647. A negative size counts
    // as zero.
    int64_t total = 0;
    for (const UpdateItem* item : downloads)
        total += std::max<int32_t>(item->GetSize(), 0);
    ProgressRange(static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max())));
    ProgressPos(0);
    for (UpdateItem* item : downloads) {
        // The version file was fetched and checked by Prepare.
        if (item->GetResult(::Download) == S_OK)
            continue;
        const NarrowString url = GetUpdateUrl(environment_.source.baseUrl.GetText(), item->GetName().GetText());
        Status(kStatusDownloading, item->GetName().GetText());
        DownloadFailure failure;
        const HRESULT result = DownloadUpdateItem(environment_.source, *item, sink_, &failure);
        // Stored before the check, as Raise leaves the method and the item should still show the
        // failure.
        item->SetResult(::Download, result);
        if (FAILED(result))
            Raise(__LINE__, kErrorFileDownload, {DownloadFailureText(item->GetName(), url, failure).c_str()});
        UninstallLog().AddFile(item->GetStagingPath().GetText());
        item->SetFlags(Delete);
    }
    state_ = InstallState::Downloaded;
    installLog_.Write("\r\n%s: Download Complete\r\n", CurrentTimeText().c_str());
    return S_OK;
}

HRESULT CClientInstaller::Finish()
{
    return RunStep([&] { return FinishWork(); });
}

// There is no RequireState here, so the cleanup also runs after a failed Prepare or Download.
// Files are deleted first, each with its own result and log entry, and whole directory trees
// afterwards.
HRESULT CClientInstaller::FinishWork()
{
    std::vector<UpdateItem*> files;
    ProgressRange(SelectItems(FileItem | Delete, files));
    ProgressPos(0);
    for (UpdateItem* item : files) {
        Status(kStatusDeleting, item->GetName().GetText());
        item->SetResult(Delete, DeleteOrSchedule(item->GetStagingPath().GetText()));
        ProgressStep();
    }
    std::vector<UpdateItem*> directories;
    ProgressRange(SelectItems(DirectoryItem | Delete, directories));
    ProgressPos(0);
    for (UpdateItem* item : directories) {
        Status(kStatusDeleting, item->GetName().GetText());
        item->SetResult(Delete, DeleteDirectoryTree(item->GetName().GetText()) ? 1 : 0);
        ProgressStep();
    }
    Status(kStatusComplete);
    WriteItemReport();
    installLog_.Write("%s: Installation Complete\r\n", CurrentTimeText().c_str());
    // Ends the loan of the sink; progress calls from here on do nothing.
    sink_ = nullptr;
    return S_OK;
}

// Gives 0 when the file is gone, which includes one that was already missing, the error of the
// removal when it failed, and EPERM when it was refused.
int32_t CClientInstaller::DeleteOrSchedule(const char* path)
{
    const FileRemoval removal = RemoveInstalledFile(path ? path : "");
    switch (removal.result) {
    case FileRemovalResult::Removed:
    case FileRemovalResult::Missing:
        // The uninstall log forgets a file only when it is really gone; one that failed or was
        // refused stays listed.
        UninstallLog().RemoveFile(path);
        return 0;
    case FileRemovalResult::Failed:
        // A file that cannot be deleted now is put off to the next restart and remembered in
        // pendingDeletions_, yet the caller still gets the error.
        MoveFileOnReboot(path, nullptr);
        pendingDeletions_.emplace_back(path);
        return removal.error;
    // A refused path is not scheduled for later either.
    case FileRemovalResult::Refused:
        break;
    }
    return EPERM;
}
