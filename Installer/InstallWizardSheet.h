#pragma once
// The installer's wizard: a window of one page (the start-up page when a
// check fails, else the install page) with Help, Next, Finish and Cancel.
// The install runs on a worker thread of the sheet, which reaches the page
// only through calls sent to the user interface thread and waits on the
// go/abort decision while that thread checks for files in use.
//
// A page that waits for the user asks the installed dialog responder first
// (DialogKind::Page, the page's name, its text as shown); the answer is the
// button pressed.
#include "Installer/ClientInstaller.h"
#include "Installer/StartupChecks.h"
#include "Installer/UiThreadChannel.h"
#include "Installer/WizardPage.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

typedef struct _GtkWidget GtkWidget;
typedef struct _GMainLoop GMainLoop;

class CInstallPage;

class CInstallWizardSheet {
public:
    CInstallWizardSheet(bool remote, InstallerEnvironment environment, StartupChecks checks = MachineStartupChecks());
    ~CInstallWizardSheet();
    CInstallWizardSheet(const CInstallWizardSheet&) = delete;
    CInstallWizardSheet& operator=(const CInstallWizardSheet&) = delete;

    // Runs the checks and the wizard; ID_WIZFINISH when it ended with
    // Finish, IDCANCEL otherwise (also when there is no display).
    int32_t DoModal();

    // Opens the error-help page for the error code, or the home page.
    void ShowHelp();
    // The address ShowHelp opens.
    std::string HelpUrl() const;

    CClientInstaller& GetEngine() { return engine_; }
    HRESULT GetErrorCode() const { return errorCode_.load(); }
    void SetErrorCode(HRESULT code) { errorCode_.store(code); }
    const StartupChecks& GetChecks() const { return checks_; }
    UiThreadChannel& GetChannel() { return channel_; }

    // For the pages, on the user interface thread.
    void SetWizardButtons(uint32_t flags);
    void EnableCancel(bool enabled);
    // The page waits for the user: asks the responder, when one is
    // installed, once the window is up.
    void PageReady();
    // The locked-file check decided: go on installing, or give up.
    void Decide(bool go);

    // A narrow hook for tests: told of the wizard's window and the page
    // each time a page is about to ask the responder.
    using PageObserver = std::function<void(GtkWidget* window, const std::string& page)>;
    static void SetPageObserverForTests(PageObserver observer);

private:
    void Press(int32_t button);
    void Cancel();
    void End(int32_t result);
    void AskResponder(WizardPage& page);
    void RunPage(WizardPage& page);
    void StartWorker();
    // The worker stops before its next step.
    void AskWorkerToStop();
    void StopWorker();
    void WorkerThread();
    HRESULT Work(CInstallPage& page, IInstallProgress& progress);
    // Waits for Decide; false for "give up".
    bool AwaitDecision();

    StartupChecks checks_;
    CClientInstaller engine_;
    std::atomic<HRESULT> errorCode_{S_OK};
    std::unique_ptr<WizardPage> page_;
    CInstallPage* installPage_ = nullptr;
    UiThreadChannel channel_;
    std::mutex workerLock_;
    std::thread worker_;
    std::mutex decisionLock_;
    std::condition_variable decisionMade_;
    std::optional<bool> decision_;
    std::atomic<bool> aborting_{false};
    // The worker's run succeeded (set before the engine's Finish).
    std::atomic<bool> workSucceeded_{false};

    GtkWidget* window_ = nullptr;
    GtkWidget* nextButton_ = nullptr;
    GtkWidget* finishButton_ = nullptr;
    GtkWidget* cancelButton_ = nullptr;
    GMainLoop* loop_ = nullptr;
    int32_t result_ = 2;
    int asks_ = 0;
};
