#pragma once
// The control's side of the player: how the player reaches the page (events,
// navigation, script output), the user (dialogs) and the control (progress,
// the fatal error). Called mostly on the player's control thread: the work
// that belongs to the UI thread is posted there; only a script's dialog is
// waited for, holding nothing. The player holds it counted, and everything
// it reaches is counted or checked: a control thread stuck in a call here
// may return after the control has gone.
#include "Core/Player/IPlayer.h"
#include "Core/Player/PlayerHost.h"
#include "Platform/Gui/CrossThreadDialog.h"
#include "Platform/Gui/MessageBox.h"
#include "Client/Control/HostEnvironment.h"
#include "Client/Control/IControlPage.h"
#include "Client/Control/KeysDown.h"
#include "Client/Control/UiThreadQueue.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The control, on its UI thread.
class IControlHostTarget {
public:
    virtual ~IControlHostTarget() = default;
    virtual void OnProgressMessage(int32_t state, int32_t done, int32_t total) = 0;
    // A load failed while reading or converting; its progress report follows.
    virtual void OnLoadFailedMessage(HRESULT code, const std::u16string& url, const std::u16string& cause) = 0;
    virtual void OnExternalCommandMessage(const std::u16string& command, const std::u16string& parameter) = 0;
    virtual void OnFatalErrorMessage(HRESULT code, int32_t messageId, const std::u16string& text,
                                     const std::u16string& sourceFile, int32_t line) = 0;
    // The presentation chose another cursor: show it.
    virtual void OnCursorMessage() {}
    // The presentation came from an older authoring version.
    virtual void OnDeprecatedPresentation() {}
};

// Hands an http or https URL to the desktop's browser; false when it could not.
using DesktopUrlOpener = std::function<bool(const std::u16string& url)>;

class ControlPlayerHost : public PlayerHost {
public:
    // With `scriptErrors` the page hears every script error, and its box is
    // shown until the user cancels one. Made on the UI thread, whose queue
    // `ui` is.
    ControlPlayerHost(IControlHostTarget& control, std::shared_ptr<UiThreadQueue> ui, DesktopUrlOpener opener,
                      bool scriptErrors);
    ~ControlPlayerHost() override;
    ControlPlayerHost(const ControlPlayerHost&) = delete;
    ControlPlayerHost& operator=(const ControlPlayerHost&) = delete;

    // The control goes: work posted for it is dropped from now on, and the
    // page is let go. UI thread.
    void DetachControl();

    // The page's navigation and script output; none drops them.
    void SetPage(std::shared_ptr<IControlPage> page);
    // The page; null before it is set and after it goes.
    std::shared_ptr<IControlPage> Page() const;
    // The window that owns the script dialogs (0: none).
    void SetDialogOwner(GuiOwner owner) { dialogOwner_ = owner; }
    // Shutdown: a script waiting for its dialog goes on as if it was
    // cancelled, and later ones are cancelled at once until start-up.
    void RefuseDialogs() { dialogs_.Cancel(); }
    void AcceptDialogs() { dialogs_.Accept(); }
    bool ScriptErrorBoxesOn() const { return scriptErrorBoxes_; }
    // The control's window, in whose client coordinates the cursor is
    // given; null off-screen.
    void SetWindow(void* window) { window_ = window; }
    // The keys the control's window saw go down and up.
    KeysDown& Keys() { return keys_; }

    void Alert(const char16_t* text) override;
    void DebugOutput(const char16_t* text) override;
    void Beep() override;
    bool OpenUrl(const char16_t* url, int32_t flags, const char16_t* target, const char16_t* postData,
                 const char16_t* headers) override;
    bool Notify(int32_t type, int32_t value) override;
    bool GetHostInfo(std::shared_ptr<IScriptableObject>* info) override;
    bool GetCursorPos(int32_t* x, int32_t* y) override;
    bool SetCursorPos(int32_t x, int32_t y) override;
    bool SetCursor(int32_t cursor) override;
    bool GetKeyState(int32_t keyCode) override;
    void LoadProgress(int32_t state, const char16_t* text, int32_t done, int32_t total) override;
    void LoadFailed(HRESULT code, const char16_t* url, const char16_t* cause) override;
    void ExternalCommand(const char16_t* command, const char16_t* parameter) override;
    void SetFatalError(HRESULT code, int32_t messageId, const char16_t* text, const char16_t* file,
                       int32_t line) override;
    void ScriptError(int32_t number, int32_t, const char16_t* message, const char16_t* file, int32_t,
                     int32_t line) override;
    bool Confirm(const char16_t* text) override;
    void Prompt(const char16_t* text, const char16_t* defaultText, int32_t capacity, char16_t* buffer) override;

    // Frames the player has drawn since it was made.
    int64_t GetFramesDrawn() const { return framesDrawn_; }
    // The player pauses itself, on its own thread, so that no further frame
    // runs, at the `frames`-th frame of the presentation that loaded last,
    // counted from its first frame, when its load completed once `countFrom`
    // frames had been drawn or later; else after `frames` more frames. A
    // load that completes later moves the stop to its own presentation's
    // frame, and a count already past the stop stops at the next frame.
    // Frames before the first load completed do not count, and none stops
    // the player while a load it was asked for is under way: the pause
    // would come after that load, when its presentation had drawn nothing.
    // 0: never.
    void StopAfter(int64_t frames, int64_t countFrom);
    // The control asks its player for a load (UI thread); its end is the
    // load's progress report, complete or failed. NotStarted: the player
    // refused it, and nothing will report.
    void LoadAsked();
    void LoadNotStarted();
    // The player that pauses there; null before it is made and before it
    // goes. A new player has no load under way.
    void SetPlayer(IPlayer* player);

    // The longest prompt answer handed to a script.
    static constexpr size_t kPromptAnswerLimit = 255;

private:
    // Counts a frame; true when the player is to pause after it.
    bool FrameDrawnReachesStop();
    // A load asked for reported its end.
    void LoadEnded(bool completed);
    // A message box of the script's, on the UI thread; `cancelled` when it
    // could not be shown there.
    int32_t ScriptMessageBox(const char16_t* text, uint32_t titleId, uint32_t style, const char* name,
                             int32_t cancelled);

    // The control as the UI thread's work reaches it; cleared there when
    // the control goes.
    struct ControlLink {
        IControlHostTarget* control = nullptr;
    };
    // Posts work for the control to the UI thread; dropped once it went.
    void PostToControl(std::function<void(IControlHostTarget&)> work);

    const std::shared_ptr<ControlLink> control_;
    const std::shared_ptr<UiThreadQueue> ui_;
    const DesktopUrlOpener opener_;
    const bool scriptErrors_;
    std::atomic<bool> scriptErrorBoxes_;
    std::atomic<void*> window_{nullptr};
    // The stop's state, set by the container's thread and moved by the
    // player's: each change and each test of it is one step under the lock.
    std::mutex stopLock_;
    // Counted under the lock, read without it.
    std::atomic<int64_t> framesDrawn_{0};
    // The frame count at which the player pauses; 0: none.
    int64_t stopAt_ = 0;
    // The frames asked for of each presentation; 0: no stop.
    int64_t framesWanted_ = 0;
    // Frames drawn when the last load completed; -1 before.
    int64_t presentedFrom_ = -1;
    // Loads asked for that have not reported their end.
    int32_t loadsUnderWay_ = 0;
    std::atomic<IPlayer*> player_{nullptr};
    KeysDown keys_;
    // Shared with the player's scripts, which may outlive the control.
    const std::shared_ptr<HostEnvironment> environment_ = std::make_shared<HostEnvironment>();
    std::atomic<GuiOwner> dialogOwner_{0};
    mutable std::mutex pageLock_;
    std::shared_ptr<IControlPage> page_;
    CrossThreadDialog dialogs_;
};

// String 402 with the file name, the line and the message.
std::u16string FormatScriptErrorText(std::u16string_view file, int32_t line, std::u16string_view message);
