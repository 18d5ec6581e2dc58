#pragma once
// The browser control: one player for one place on a page. The page gives
// it its parameters, its URL and its answers, activates it, and drives it
// through the operations of its dual interface; the control creates and
// configures the player, forwards the page's calls to it, and reports load
// progress and the presentation's external commands back as events. Every
// operation here runs on the page's UI thread.
#include "Common/Code/HResult.h"
#include "Core/Utility/Rect.h"
#include "Client/Control/ActivationHooks.h"
#include "Client/Control/ControlInputRecords.h"
#include "Client/Control/ControlFace.h"
#include "Client/Control/ControlParameters.h"
#include "Client/Control/ControlPlayerHost.h"
#include "Client/Control/ControlUrlPolicy.h"
#include "Client/Control/ControlWorker.h"
#include "Client/Control/HiddenMessageWindow.h"
#include "Client/Control/LoadFailureQueue.h"
#include "Client/Control/IControlFace.h"
#include "Client/Control/IControlEvents.h"
#include "Client/Control/PlayerHolder.h"
#include "Client/Control/UiThreadQueue.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

struct TuvikClientOptions {
    // Makes the player; by default one drawing into the given window, or
    // off-screen without one.
    std::function<IPlayer*(bool offscreen)> makePlayer;
    DesktopUrlOpener openWithDesktop;
    // The engine library's directory, the base URL of a page without a URL.
    std::string libraryDirectory;
    // The worker thread's installer, permissions and update source; the
    // system's where empty.
    ControlWorkerServices worker;
    // The start-up's check of the OpenGL driver's extensions.
    std::function<bool(std::string_view names)> checkOpenGLExtensions;
    // The face's program launcher and driver probe (defaults when empty).
    ControlFaceOptions face;
};

class TuvikClient : private IControlHostTarget,
                    private IHiddenWindowControl,
                    private ActivationHooks::Control,
                    private IControlFaceOwner {
public:
    enum State : int32_t { kNone = 0, kError = 1, kStarting = 2, kLoading = 3, kPresenting = 4 };

    explicit TuvikClient(TuvikClientOptions options = {});
    ~TuvikClient() override;
    TuvikClient(const TuvikClient&) = delete;
    TuvikClient& operator=(const TuvikClient&) = delete;

    // Persistence: the page's parameters, read once.
    void LoadParameters(const ParameterLookup& lookup);
    const ControlParameters& Parameters() const { return parameters_; }

    // The site: the page's URL (empty when it has none), its answers and
    // the receiver of the events.
    void SetPageUrl(std::u16string_view pageUrl);
    const std::u16string& GetBaseUrl() const { return baseUrl_; }
    void SetPage(std::shared_ptr<IControlPage> page) { host_->SetPage(std::move(page)); }
    void SetEvents(IControlEvents* events) { events_ = events; }

    // In-place activation in the page's window (null: off-screen) at the
    // position; the first one starts the control up.
    void InPlaceActivate(void* window, const Rect& position);
    void SetObjectRects(const Rect& position);
    // Closing: shuts the control down when it had started.
    void Close();

    // The dual interface.
    HRESULT internalCommand(const char16_t* command, const char16_t* parameter);
    HRESULT load(const char16_t* url);
    // A load whose URL the page may not give (too long, a zero inside):
    // refused at once, and told as a failed load like any other refusal.
    HRESULT RefuseLoad(std::u16string_view url);
    HRESULT get_state(int32_t* state);
    HRESULT get_pause(int32_t* pause);
    HRESULT put_pause(int32_t pause);
    HRESULT get_splash(int32_t* splash);
    HRESULT put_splash(int32_t splash);
    HRESULT get_cooperativeMode(int32_t* value);
    HRESULT put_cooperativeMode(int32_t value);

    // The container's view of the control: the last frame drawn, read into
    // RGBA rows bottom-up, and how many frames were drawn.
    HRESULT Draw(int32_t width, int32_t height, uint8_t* pixels, uint64_t bytes);
    int64_t GetFramesDrawn() const { return host_->GetFramesDrawn(); }
    // The player pauses at the frames-th frame of the presentation that
    // loaded last, as ControlPlayerHost::StopAfter says; 0: never.
    void StopAfter(int64_t frames, int64_t countFrom) { host_->StopAfter(frames, countFrom); }

    // The page's application became active or inactive.
    void OnActivation(bool active) override;

    // The control's window's messages. The window procedure: false when the
    // message is left to the framework's defaults; what goes wrong is
    // swallowed. The keys' messages are read with the keyboard's state
    // (null: nothing pressed).
    bool OnWindowMessage(const WindowMessage& message, KeyboardState* keyboard, intptr_t& result);
    // The same routing as an operation: S_OK when handled, S_FALSE when
    // left to the defaults, 0x80044E20 when something escaped.
    virtual HRESULT HandleWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result);

    // Shows another face in place of the control's own (tests); null: none.
    void SetFace(IControlFace* face) { face_ = face; }
    void SetClientSitePresent(bool present) { hasClientSite_ = present; }

    State GetControlState() const { return state_; }
    HRESULT GetFatalError() const { return fatalError_; }
    // The text the error page shows for it, without the line inviting a click.
    const std::u16string& GetFatalErrorText() const { return fatalErrorText_; }
    // The running player; none before it was made and once it was destroyed.
    IPlayer* GetPlayer() const { return holder_.Live(); }
    // The progress display: the last range and position reported.
    int32_t GetProgressDone() const { return progressDone_; }
    int32_t GetProgressTotal() const { return progressTotal_; }
    // The control's own face; tests may put another in its place.
    ControlFace* GetFace() const { return ownFace_.get(); }
    UiThreadQueue& Ui() { return *ui_; }
    // The fatal error; from another thread it is handed to the UI thread.
    void SetFatalError(HRESULT code, int32_t messageId, const std::u16string& text, const std::u16string& sourceFile,
                       int32_t line) override;
    // The worker thread runs (started and not yet at its end).
    bool IsWorkerRunning() const { return worker_ && worker_->IsRunning(); }
    // The oldest load that failed and was not yet taken (the page heard of
    // it as a progress report, a load call's answer or the fatal error).
    std::optional<LoadFailureReport> TakeLoadFailure() { return loadFailures_.Take(); }

private:
    // IControlHostTarget
    void OnProgressMessage(int32_t state, int32_t done, int32_t total) override;
    void OnLoadFailedMessage(HRESULT code, const std::u16string& url, const std::u16string& cause) override;
    void OnExternalCommandMessage(const std::u16string& command, const std::u16string& parameter) override;
    void OnFatalErrorMessage(HRESULT code, int32_t messageId, const std::u16string& text,
                             const std::u16string& sourceFile, int32_t line) override;
    void OnCursorMessage() override;

    // ActivationHooks::Control
    bool HasClientSite() const override { return hasClientSite_; }
    void* ActivationWindow() const override { return window_; }
    // The activation hooks of the control's thread.
    void RegisterActivation();
    void UnregisterActivation();

    // The window's routing; throws what its steps throw.
    intptr_t RouteWindowMessage(const WindowMessage& message);
    intptr_t PassInputToPlayer(IPlayer& player, const WindowMessage& message);
    void ApplyCursor();

    // IHiddenWindowControl
    void EnterLoading() override { SetState(kLoading); }

    void OnDeprecatedPresentation() override;

    // IControlFaceOwner
    GuiOwner FaceWindow() const override;
    ControlPage FacePage() const override;
    IPlayer* MenuPlayer() const override { return holder_.Live(); }
    void MenuSetPause(bool pause) override { put_pause(pause ? 1 : 0); }
    void MenuOpenUrl(const std::u16string& url, const std::u16string& target) override;
    void MenuTellFailure(const std::string& text) override;
    void MenuTellPreferencesStarted(const std::string& program) override;

    void StartUp();
    void StartUpSteps();
    void CheckSystem();
    void StartWorker();
    void Shutdown();
    void SetState(State state);
    void StartPlayer();
    // The page's layout while it is painted, else the player's viewport.
    void UpdateLayout();
    // Draws the window again: the page while it is painted or an error is
    // set, else the player's last frame (a player that plays draws anyway).
    // A failure becomes the fatal error; one while the error page itself is
    // drawn is only logged, so the page that shows the error never loops.
    void Repaint();
    void Paint();
    void PaintGuarded(const std::function<void()>& paint);
    // Runs the step; an exception becomes the fatal error.
    void AsFatalError(int32_t line, const std::function<void()>& step);
    IPlayer* MakePlayer();
    // The control's page into the view's pixels.
    HRESULT DrawPage(int32_t width, int32_t height, uint8_t* pixels);
    // The page's URL resolved and checked for the page; none when refused.
    std::optional<std::u16string> PresentationUrl(std::u16string_view url) const;
    // Has the player load the URL the page gave: S_OK, 0x80070005 when the
    // page may not load it, E_FAIL when the player could not (no stream);
    // a failure is kept for the host under `reportedCode` (0: the answer).
    HRESULT LoadUrl(IPlayer& player, std::u16string_view url, HRESULT reportedCode);

    TuvikClientOptions options_;
    ControlParameters parameters_;
    std::u16string pageUrl_;
    std::u16string baseUrl_;
    PageOrigin origin_ = PageOrigin::kUnknown;
    IControlEvents* events_ = nullptr;
    // What the control shows of itself; none until its page is built.
    IControlFace* face_ = nullptr;

    void* window_ = nullptr;
    Rect position_{0, 0, 0, 0};
    State state_ = kNone;
    HRESULT fatalError_ = 0;
    std::u16string fatalErrorText_;
    bool startedUp_ = false;
    bool painting_ = false;
    bool active_ = true;
    bool pausedByUser_ = false;
    bool hasClientSite_ = false;
    bool activationRegistered_ = false;
    // A left button press asks to hear when the mouse leaves, once.
    bool trackingLeave_ = false;
    // The keyboard of the message being routed.
    KeyboardState* keyboard_ = nullptr;
    bool progressStarted_ = false;
    int32_t progressDone_ = 0;
    int32_t progressTotal_ = 0;
    LoadFailureQueue loadFailures_;

    const std::thread::id uiThread_ = std::this_thread::get_id();
    // Declared in this order so the player goes first, then the worker, then
    // the hidden window and the host, then the queue they post to. The host
    // and the queue are shared with the player's control thread, which may
    // outlive the control; the control lets go of them at its end.
    const std::shared_ptr<UiThreadQueue> ui_ = std::make_shared<UiThreadQueue>();
    const std::shared_ptr<ControlPlayerHost> host_;
    std::unique_ptr<HiddenMessageWindow> hiddenWindow_;
    std::unique_ptr<ControlWorker> worker_;
    PlayerHolder holder_;
    std::unique_ptr<ControlFace> ownFace_;
};
