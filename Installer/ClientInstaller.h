#pragma once
// The install engine: installs or updates the client from a version file
// and uninstalls it. One engine serves one run: Prepare, then Download and
// Install (or RegisterServers when nothing is to be installed), and Finish
// last in every case. Each step answers a negative code on failure, keeps
// the failure's code and text, logs it and leaves the engine failed.
//
// Nothing of the installed client changes until every download and every
// extraction has succeeded and every staged file has the version the
// version file gives it; then the new files are written beside their
// targets and renamed into place together. A failure from there on (a file
// that cannot be placed, a server that cannot be registered) puts the
// previous files back.
#include "Installer/InstallLog.h"
#include "Installer/InstallProgress.h"
#include "Installer/InstallerMessageBox.h"
#include "Client/Support/UpdateList.h"
#include "Client/Support/UpdateSource.h"
#include "Client/Support/UpdaterLaunch.h"
#include "Client/Support/VersionFile.h"

#include "Common/Code/HResult.h"
#include "Common/Code/NarrowString.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class CQVExceptionClass;
class FilePlacement;

enum class InstallState : int32_t {
    New = 0,
    Failed = 1,
    Preparing = 2,
    Prepared = 3,
    Downloading = 4,
    Downloaded = 5,
    CheckingLockedFiles = 6,
    LockedFilesChecked = 7,
    Installing = 8,
    Installed = 9,
};

inline constexpr const char* kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TuvikClient20";

// What the engine works with besides the machine: where the files come
// from and how they are checked, how it learns whether the machine is
// connected, and how it shows a message box.
struct InstallerEnvironment {
    UpdateSource source;
    std::function<HRESULT(bool&)> isConnected = IsInternetConnected;
    MessageBoxResponder showMessageBox = ShowInstallerMessageBox;
};

// The update server (remote) or the directory of the running installer,
// with the built-in trust and the installer's user agent.
InstallerEnvironment DefaultInstallerEnvironment(bool remote);

// Shows the required files in use (the locked-files dialog); IDCANCEL gives
// up, any other answer checks again.
using LockedFilesPrompt = std::function<int32_t(const std::vector<std::string>& lockedFiles)>;

// The command the uninstall entry runs: the installer in the client
// directory with "-uninstall", as one text that splits back into exactly
// that argument vector (see CommandLineQuoting.h).
std::string UninstallCommand();

class CClientInstaller {
public:
    explicit CClientInstaller(bool remote);
    CClientInstaller(bool remote, InstallerEnvironment environment);
    ~CClientInstaller();
    CClientInstaller(const CClientInstaller&) = delete;
    CClientInstaller& operator=(const CClientInstaller&) = delete;

    // 1 when something is to be installed, 0 when all is up to date.
    HRESULT Prepare(IInstallProgress* sink);
    HRESULT Download();
    // 0; E_FAIL when there was nothing to install.
    HRESULT Install();
    // Before Install: asks the prompt while a required file to be replaced
    // is in use (see LockedFileProbe.h). 0, or E_FAIL when the user gave up.
    HRESULT CheckLockedFiles(const LockedFilesPrompt& prompt);
    // Registers the servers of the version file that are installed.
    HRESULT RegisterServers();
    // Removes what was staged, writes the item report; always called last.
    HRESULT Finish();
    // Removes what the uninstall records list and shows what is left.
    HRESULT Uninstall();

    // Removes the file (see FileRemoval.h) and drops its record; a regular
    // file that cannot be removed is scheduled for removal at the next
    // start and listed among the pending deletions. 0, or the system's
    // error number.
    int32_t DeleteOrSchedule(const char* path);

    // The items whose flags hold every bit of the mask, in list order.
    int32_t SelectItems(uint32_t mask, std::vector<UpdateItem*>& items) const;
    void SetItemResult(const NarrowString& name, uint32_t step, int32_t result);
    void SetItemFlags(const NarrowString& name, uint32_t bits);
    void ClearItemFlags(const NarrowString& name, uint32_t bits);

    // Read by the wizard's thread while the worker runs the engine.
    InstallState GetState() const { return state_.load(); }
    HRESULT GetErrorCode() const { return errorCode_; }
    HRESULT GetInnerCode() const { return innerCode_; }
    const NarrowString& GetErrorText() const { return errorText_; }
    const VersionFile& GetVersionFile() const { return versionFile_; }
    const UpdateList& GetUpdateList() const { return updateList_; }
    const std::vector<NarrowString>& GetPendingDeletions() const { return pendingDeletions_; }
    const CInstallLog& GetInstallLog() const { return installLog_; }

private:
    HRESULT RunStep(const std::function<HRESULT()>& work);
    // Keeps the failure's code, inner code and text; the engine has failed.
    void KeepFailure(const CQVExceptionClass& error);
    [[noreturn]] void Raise(int32_t line, HRESULT code, std::initializer_list<const char*> arguments = {},
                            HRESULT innerCode = 1) const;
    // As Raise, with the cause after the code's text.
    [[noreturn]] void RaiseWithCause(int32_t line, HRESULT code, std::initializer_list<const char*> arguments,
                                     const std::string& cause) const;
    // The code with a text of its own in place of the code's.
    [[noreturn]] void RaiseText(int32_t line, HRESULT code, const std::string& text, HRESULT innerCode = 1) const;
    NarrowString ErrorText(HRESULT code, std::initializer_list<const char*> arguments) const;
    void RequireState(std::initializer_list<InstallState> allowed) const;

    HRESULT PrepareWork(IInstallProgress* sink);
    // Fetches and checks the version file into the staging folder; its path.
    NarrowString FetchVersionFile();
    HRESULT DownloadWork();
    HRESULT InstallWork();
    void ExtractStep();
    void CopyStep(FilePlacement& placement);
    // Makes the component's destination folder when it is missing.
    void MakeDestination(const NarrowString& destination) const;
    void RegisterStep(FilePlacement* placement);
    void UninstallEntryStep();
    HRESULT CheckLockedFilesWork(const LockedFilesPrompt& prompt);
    std::vector<std::string> FindLockedFiles() const;
    HRESULT FinishWork();
    HRESULT UninstallWork();
    void WriteItemReport();

    void Status(uint32_t id, const char* argument = nullptr) const;
    void ProgressRange(int32_t maximum) const;
    void ProgressPos(int32_t position) const;
    void ProgressStep(int32_t amount = 1) const;

    bool remote_;
    InstallerEnvironment environment_;
    HRESULT errorCode_ = S_OK;
    HRESULT innerCode_ = S_OK;
    NarrowString errorText_;
    VersionFile versionFile_;
    // The uninstall records were there before this engine's own log was
    // recorded in them: something was installed.
    bool hadRecords_;
    CInstallLog installLog_;
    UpdateList updateList_;
    IInstallProgress* sink_ = nullptr;
    std::atomic<InstallState> state_{InstallState::New};
    NarrowString clientDirectory_;
    NarrowString installDirectory_;
    int32_t workFound_ = 0;
    std::vector<NarrowString> pendingDeletions_;
};
