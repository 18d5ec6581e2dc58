#pragma once
// The page the wizard shows while it installs: a busy animation, a status
// line and a progress bar while the worker runs the engine, then the text
// that tells the result with the version file's messages. The page keeps
// what it shows, so a change the worker makes before the widgets exist is
// shown when they are made; the worker changes it only through calls sent
// to the user interface thread.
#include "Installer/InstallProgress.h"
#include "Installer/UrlStatic.h"
#include "Installer/WizardPage.h"

#include "Common/Code/HResult.h"
#include "Common/Code/NarrowString.h"

#include <functional>
#include <mutex>

class CInstallWizardSheet;

inline constexpr const char* kInstallPageName = "install";
// The maker's site the page links to: its host name is the text.
inline constexpr const char* kMakerSiteHost = "www.tuvik.example";

class CInstallPage : public WizardPage {
public:
    explicit CInstallPage(CInstallWizardSheet& sheet);

    const char* GetName() const override { return kInstallPageName; }
    GtkWidget* Create() override;
    void OnSetActive() override;
    bool OnQueryCancel() override;
    std::string GetShownText() const override;

    // From the worker thread.
    // The work starts: working display on, text off.
    void WorkStarts();
    // A step failed with the code.
    void Failed(HRESULT code);
    // Runs the locked-file check on the user interface thread and tells the
    // sheet whether to go on.
    void CheckLockedFiles();
    // The last call: the result text, then the final display.
    void FinalResult(HRESULT result, const NarrowString& offeredVersion, const NarrowString& failureText);

    // The progress sink's changes (from any thread).
    void SetStatus(const NarrowString& text);
    void SetProgressRange(int32_t maximum);
    void SetProgressPos(int32_t position);
    void StepProgress(int32_t amount);

    CUrlStatic& GetLink() { return link_; }

private:
    struct Display {
        bool textShown = false;
        bool working = false;
        int32_t range = 0;
        int32_t position = 0;
        NarrowString resultText;
        NarrowString statusText;
        bool finished = false;
        // The final display is made once.
        bool finalShown = false;
        bool lockedCheckPending = false;
        HRESULT result = S_OK;
    };

    // Changes what the page keeps, then shows it (from the worker: on the
    // user interface thread, waiting for it).
    void Change(const std::function<void(Display&)>& change);
    void Apply();
    // The widgets are gone.
    void Forget();
    void RunLockedFileCheck();
    void FinalDisplay();

    CInstallWizardSheet& sheet_;
    CUrlStatic link_;
    mutable std::mutex lock_;
    Display display_;
    GtkWidget* page_ = nullptr;
    GtkWidget* animation_ = nullptr;
    GtkWidget* status_ = nullptr;
    GtkWidget* progress_ = nullptr;
    GtkWidget* textFrame_ = nullptr;
    GtkWidget* text_ = nullptr;
};

// The engine's progress sink bound to the page.
class CInstallPageProgress : public IInstallProgress {
public:
    explicit CInstallPageProgress(CInstallPage& page) : page_(page) {}
    void SetStatus(uint32_t stringId, const char* argument) override;
    void SetProgressRange(int32_t maximum) override { page_.SetProgressRange(maximum); }
    void SetProgressPos(int32_t position) override { page_.SetProgressPos(position); }
    void StepProgress(int32_t amount) override { page_.StepProgress(amount); }

private:
    CInstallPage& page_;
};
