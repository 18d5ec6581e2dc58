// The control's life: its one-time start-up at the first in-place
// activation, its states, the creation of its player, the fatal error that
// replaces the presentation by the error page, and its shutdown.
#include "Client/Control/TuvikClient.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Core/Player/IPlayer.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/SystemChecks.h"
#include "Client/Control/ControlErrorTexts.h"
#include "Client/Control/ControlErrors.h"
#include "Client/Control/ControlSource.h"
#include "Client/Control/QVCursor.h"

namespace {

constexpr int32_t kClientModeDebug = 32;
constexpr const char* kRequiredExtensions = "GL_EXT_bgra GL_WIN_swap_hint GL_ARB_multitexture";
constexpr size_t kSystemNameSize = 64;

void Log(int32_t line, const char16_t* id)
{
    QVLogMessage(1, kControlSource, line, QVLOG_CLIENT, id);
}

// The window an off-screen player is given: it only has to be there.
int offscreenWindow = 0;

} // namespace

// Runs the step and turns what it throws into the control's fatal error. A CQVExceptionClass keeps
// its own code, text and place; anything else becomes kControlFailure at the line the caller
// passed.
void TuvikClient::AsFatalError(int32_t line, const std::function<void()>& step)
{
    try {
        step();
    } catch (const CQVExceptionClass& error) {
        SetFatalError(error.GetCode(), 0, error.GetMessage() ? error.GetMessage() : u"",
                      std::u16string(error.GetFile().View()), error.GetLine());
    } catch (...) {
        SetFatalError(kControlFailure, 20000, u"", kControlSource, line);
    }
}

void TuvikClient::StartUp()
{
    if (startedUp_)
        return;
    // Set before the steps run: a start-up that fails is not tried again by the next activation,
    // and Shutdown still takes down whatever was made.
    startedUp_ = true;
    ui_->Open();
    host_->SetDialogOwner(FaceWindow());
    AsFatalError(4115, [this] { StartUpSteps(); });
}

// Each failure leaves as an exception, which StartUp's AsFatalError turns into the error page. The
// order matters: the face exists before SetState paints it, and the hidden window exists before
// the worker, whose callback posts to it.
void TuvikClient::StartUpSteps()
{
    if (face_ && FAILED(face_->CreateUserInterface()))
        ThrowQVException(kControlSource, 4078, kControlUserInterfaceFailure);
    // The cursors come with the first user interface of the process.
    QVCursor::LoadCursors(QVCursor::kControlCursors, QVCursor::kCursorCount);
    Log(4079, u"\"LOGID_CONTROLUSERINTERFACECREATED\"");
    SetState(kStarting);
    Log(4083, u"\"LOGID_CONTROLENTEREDSTARTUP\"");
    CheckSystem();
    if (face_)
        face_->ShowDriverWarning();
    RegisterActivation();
    try {
        IHiddenWindowControl& control = *this;
        hiddenWindow_ = std::make_unique<HiddenMessageWindow>(*ui_, control);
    } catch (...) {
        // Whatever the constructor threw is replaced by the code that names this step; the first
        // cause is not passed on.
        ThrowQVException(kControlSource, 4098, kControlHiddenWindowFailure);
    }
    Log(4101, u"\"LOGID_CONTROLHIDDENMESSAGEWINDOWCREATED\"");
    StartWorker();
    Log(4106, u"\"LOGID_CONTROLWORKERTHREADCREATED\"");
}

void TuvikClient::CheckSystem()
{
    char name[kSystemNameSize] = {};
    if (!GetWindowsVersionName(sizeof name, name))
        ThrowQVException(kControlSource, 3001, kControlUnsupportedSystem);
    QVLogMessage(1, kControlSource, 3002, QVLOG_CLIENT, u"\"LOGID_CONTROLOPERATINGSYSTEM\"", static_cast<const char*>(name));
    if (!options_.checkOpenGLExtensions(kRequiredExtensions))
        ThrowQVException(kControlSource, 3005, kControlOpenGLMissing);
    Log(4087, u"\"LOGID_CONTROLSYSTEMVERIFIED\"");
}

void TuvikClient::StartWorker()
{
    // The callback holds this plain pointer, so the hidden window must outlive the worker.
    // Shutdown keeps to that by resetting worker_ before hiddenWindow_.
    HiddenMessageWindow* window = hiddenWindow_.get();
    try {
        worker_ = std::make_unique<ControlWorker>(options_.worker, reinterpret_cast<GuiOwner>(window_),
                                                  options_.libraryDirectory,
                                                  [window] { window->Post(MSG_LOAD_PLAYER, 0, 0); });
        worker_->Start();
    } catch (...) {
        ThrowQVException(kControlSource, 4105, kControlWorkerFailure);
    }
}

// Takes things down in the reverse of their dependence: the worker, then the player, the face, the
// hidden window and the UI queue. It also serves a start-up that stopped half-way, hence the
// checks for members that may be null.
void TuvikClient::Shutdown()
{
    if (!startedUp_)
        return;
    // Cleared first, so that a second call, even one made from within the steps below, returns at
    // once.
    startedUp_ = false;
    // A script waiting for its dialog must not hold up the player's stop.
    host_->RefuseDialogs();
    UnregisterActivation();
    trackingLeave_ = false;
    if (worker_ && worker_->IsRunning()) {
        worker_->Stop();
        Log(4146, u"\"LOGID_CONTROLKILLEDWORKERTHREAD\"");
    }
    worker_.reset();
    // If the control was loading or presenting, this destroys the player, while the face and
    // hidden window still exist.
    SetState(kNone);
    Log(4151, u"\"LOGID_CONTROLPLAYERDESTROYED\"");
    if (face_)
        face_->DestroyUserInterface();
    Log(4155, u"\"LOGID_CONTROLUIDESTROYED\"");
    if (hiddenWindow_) {
        hiddenWindow_.reset();
        Log(4160, u"\"LOGID_CONTROLHIDDENWINDOWDESTROYED\"");
    }
    ui_->Close();
    ReleaseQVLog2Interface();
}

// Does the work of leaving the old state, then that of entering the new one, then lays out and
// repaints. Setting the current state again does nothing, so a player is not started twice by a
// repeated kLoading.
void TuvikClient::SetState(State state)
{
    if (state == state_)
        return;
    const State leaving = state_;
    // Changed before any of the work: if StartPlayer throws, the state is already kLoading, and a
    // following SetState(kError) destroys the half-prepared player.
    state_ = state;
    // painting_ tells whether the face's page is shown instead of the player. From kStarting to
    // kLoading it is cleared here and set again below; from kLoading to kPresenting it stays
    // cleared, and UpdateLayout gives the player its viewport.
    if (leaving == kError || leaving == kStarting || leaving == kLoading)
        painting_ = false;
    // The step from kLoading to kPresenting keeps the player, since it is the one that was just
    // loaded.
    if (leaving == kPresenting || (leaving == kLoading && state != kPresenting)) {
        // A player's thread waiting for a dialog would never see its stop.
        host_->RefuseDialogs();
        // The host lets go of its pointer before the player it points to is destroyed.
        host_->SetPlayer(nullptr);
        holder_.Destroy();
    }
    if (state == kError || state == kStarting)
        painting_ = true;
    if (state == kLoading) {
        painting_ = true;
        host_->AcceptDialogs();
        StartPlayer();
    }
    UpdateLayout();
    if (window_ && face_)
        PaintGuarded([this] { face_->Repaint(); });
}

void TuvikClient::UpdateLayout()
{
    // The page is laid out off-screen too: the container draws it.
    if (face_)
        face_->UpdateLayout(position_, painting_);
    if (!painting_ && holder_.Live()) {
        // The viewport is relative to the window: only the size of position_ counts, not where it
        // lies in the container. A control 640 by 480 gets 0, 0, 640, 480 wherever it is placed.
        const Rect viewport{0, 0, position_.Width(), position_.Height()};
        holder_.Live()->SetViewportRect(&viewport);
    }
}

// Makes the player and hands it the page's parameters. Settings go in before OnCreate, the window
// and play or pause after it, and the presentation is loaded last. Failures are thrown, with the
// player still in holder_ for SetState to destroy.
void TuvikClient::StartPlayer()
{
    uint32_t debugPreference = 0;
    // The user's preference counts only while the page's debug is 0, so a page that gives 0 is
    // treated like one that gives nothing. Any preference other than 0 becomes 1.
    if (parameters_.debug == 0 && PrefGetScriptDebugger(debugPreference))
        parameters_.debug = debugPreference != 0 ? 1 : 0;
    holder_.Create([this] { return MakePlayer(); });
    if (!holder_)
        ThrowQVException(kHiddenWindowSource, kHiddenWindowErrorLine, kControlFailure);
    IPlayer& player = *holder_.Get();
    host_->SetPlayer(&player);
    player.SetBaseUrl(baseUrl_.c_str());
    if (parameters_.borderColorGiven)
        player.SetBorderColor(parameters_.borderColor);
    if (parameters_.scaleModeGiven)
        player.SetScaleMode(parameters_.scaleMode);
    if (parameters_.presentationSizeGiven) {
        const Rect size{0, 0, parameters_.presentationWidth, parameters_.presentationHeight};
        player.SetPresentationSize(&size);
    }
    player.SetClientMode(parameters_.debug != 0 ? kClientModeDebug : 0);
    holder_.MarkCreated();
    if (!player.OnCreate(nullptr, host_))
        ThrowQVException(kControlSource, 3720, kControlFailure);
    player.SetWindow(window_ ? window_ : &offscreenWindow, &position_);
    if (active_)
        player.Play();
    else
        player.Pause();
    if (!parameters_.sourceUrl.empty()) {
        // The page hears of it as the fatal error, whose code the host's
        // report gets too.
        const HRESULT loaded = LoadUrl(player, parameters_.sourceUrl, kControlLoadFailure);
        if (FAILED(loaded))
            RaiseQVException(kControlSource, 3737, kControlLoadFailure, loaded);
    }
    UpdateLayout();
}

// Stops the worker and puts the error page in place of the presentation. It may be called from any
// thread; off the UI thread it only queues itself and returns before anything has changed.
void TuvikClient::SetFatalError(HRESULT code, int32_t messageId, const std::u16string& text,
                                const std::u16string& sourceFile, int32_t line)
{
    if (std::this_thread::get_id() != uiThread_) {
        // The player is stopped and the page painted only from the UI thread.
        ui_->Post([this, code, messageId, text, sourceFile, line] {
            // The texts are captured as copies, because the caller's strings may be gone by the
            // time the UI thread runs this.
            SetFatalError(code, messageId, text, sourceFile, line);
        });
        return;
    }
    QVLogMessage(1, kControlSource, 2149, QVLOG_CLIENT, u"\"LOGID_CONTROLSETFATALERROR\"", text.c_str(), code,
                 sourceFile.c_str(), line);
    // The first error stays on the page; later ones are only logged, since they are often just
    // consequences of it.
    if (fatalError_ != 0)
        return;
    if (worker_ && worker_->IsRunning()) {
        worker_->Stop();
        Log(2156, u"\"LOGID_CONTROLWORKERTHREADTERMINATED\"");
    }
    // Code and texts are set before SetState, whose repaint needs them.
    fatalError_ = code;
    fatalErrorText_ = MakeControlErrorTexts(code, text).pageText;
    if (face_)
        face_->SetErrorTexts(code, text);
    SetState(kError);
}
