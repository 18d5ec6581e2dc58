/*
 * Binds one control on a page to its player. Construction fills in missing options, makes the face
 * and works out the base URL; activation stores the window and position, then starts up; Shutdown
 * ends it, from Close or the destructor. Calls that need the player ask holder_.Live() first and
 * do without when there is none. Progress, failures and commands come back as messages, which
 * change the state that painting reads, fill the failure queue or go on to events_. After a fatal
 * error the control's own page is drawn instead of the player's frames.
 */
#include "Client/Control/TuvikClient.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/Utf8.h"
#include "Core/Player/Player.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/OpenGLInfo.h"
#include "Client/Support/Preferences.h"
#include "Client/Control/ControlErrors.h"
#include "Client/Control/ControlParameters.h"
#include "Client/Control/ControlSource.h"
#include "Client/Control/ControlWarnings.h"
#include "Client/Support/FileVersionText.h"
#include "Client/Control/LibraryDirectory.h"
#include "Client/Control/OffscreenRenderContext.h"
#include "Client/Control/ProgressMessage.h"
#include "Client/Control/QVCursor.h"

#include <algorithm>

namespace {

constexpr int32_t kProgressRunning = 2;
constexpr int32_t kProgressComplete = 3;
// Given both to AsFatalError and to the log, so a failed paint carries the same line either way.
constexpr int32_t kPaintErrorLine = 3816;
// Why the control refuses a URL its page gave (ControlUrlPolicy).
constexpr const char16_t* kUnfitUrlCause = u"refused: a URL is at most 2048 characters long and holds no zero";
constexpr const char16_t* kRefusedUrlCause = u"refused: a page loads http and https URLs only, and file URLs only "
                                             u"from a page on this machine";

// Leaves the argument untouched when the preference cannot be read, so the caller's starting value
// is the default; at start that is off.
bool ScriptDebuggerPreference(bool& on)
{
    uint32_t value = 0;
    if (!PrefGetScriptDebugger(value))
        return false;
    on = value != 0;
    return true;
}

bool ScriptDebuggerOnAtStart()
{
    bool on = false;
    ScriptDebuggerPreference(on);
    return on;
}

// Only a client without a window replaces the context factory; with a window the options keep
// their defaults.
IPlayer* MakeDefaultPlayer(bool offscreen)
{
    PlayerOptions options;
    if (offscreen) {
        options.renderContextFactory = [](int32_t type) -> std::unique_ptr<IRenderContext> {
            if (type == 2)
                return nullptr;
            return std::make_unique<OffscreenRenderContext>();
        };
    }
    return CreatePlayer(std::move(options));
}

// A switch read by the page: 1 or 0.
HRESULT AnswerSwitch(int32_t value, int32_t* out)
{
    // Any value but 0 reads as 1. A null pointer is skipped, and the answer is S_FALSE, a success
    // code, either way.
    if (out)
        *out = value != 0 ? 1 : 0;
    return S_FALSE;
}

} // namespace

// host_ is built from options_, so options_ has to be declared before it; the argument itself is
// used up by the move.
TuvikClient::TuvikClient(TuvikClientOptions options)
    : options_(std::move(options)),
      host_(std::make_shared<ControlPlayerHost>(static_cast<IControlHostTarget&>(*this), ui_,
                                                options_.openWithDesktop, ScriptDebuggerOnAtStart()))
{
    // Filled in before the face is made and before SetPageUrl runs, as both take the directory
    // from here.
    if (options_.libraryDirectory.empty())
        options_.libraryDirectory = ControlLibraryDirectory();
    if (!options_.makePlayer)
        options_.makePlayer = MakeDefaultPlayer;
    if (!options_.checkOpenGLExtensions)
        options_.checkOpenGLExtensions = CheckOpenGLExtensions;
    // Works on a copy, so options_.face keeps what the caller gave. If the library's version
    // cannot be read, the version text stays empty.
    ControlFaceOptions face = options_.face;
    if (face.libraryDirectory.empty())
        face.libraryDirectory = options_.libraryDirectory;
    if (face.versionText.empty()) {
        NarrowString version;
        if (GetFileVersionText(ControlLibraryPath().c_str(), version))
            face.versionText = version.GetText();
    }
    // ownFace_ owns the face; face_ only points at it and must not be used after it is gone.
    ownFace_ = std::make_unique<ControlFace>(static_cast<IControlFaceOwner&>(*this), std::move(face));
    face_ = ownFace_.get();
    SetPageUrl(u"");
    // A control shut down before this one released the log.
    CreateQVLog2Interface();
}

// Shutdown may have run already through Close, so it has to bear a second call. host_ is shared
// and can outlive this object, which is why it is detached from the control before the members go.
TuvikClient::~TuvikClient()
{
    Shutdown();
    // A control thread that would not stop may still call the host.
    host_->DetachControl();
    ui_->Close();
}

void TuvikClient::LoadParameters(const ParameterLookup& lookup)
{
    QVLogMessage(1, kControlSource, 531, QVLOG_CLIENT, u"\"LOGID_CONTROLLOAD\"");
    ReadControlParameters(lookup, parameters_);
}

void TuvikClient::SetPageUrl(std::u16string_view pageUrl)
{
    // The origin and the base URL are derived from the page's URL and must change with it:
    // PresentationUrl resolves against the one and judges by the other. With an empty page URL, as
    // in the constructor, only the library's directory is left to build a base from.
    pageUrl_ = pageUrl;
    origin_ = ClassifyPage(pageUrl_);
    const std::u16string libraryUrl =
        options_.libraryDirectory.empty() ? std::u16string() : DirectoryFileUrl(options_.libraryDirectory);
    baseUrl_ = ChooseBaseUrl(pageUrl_, libraryUrl);
}

void TuvikClient::InPlaceActivate(void* window, const Rect& position)
{
    QVLogMessage(1, kControlSource, 1045, QVLOG_CLIENT, u"\"LOGID_CONTROLINPLACEACTIVATE\"", position.top,
                 position.left, position.bottom, position.right);
    // The window is stored before StartUp because MakePlayer picks off-screen rendering by window_
    // being null.
    window_ = window;
    host_->SetWindow(window);
    position_ = position;
    StartUp();
}

void TuvikClient::SetObjectRects(const Rect& position)
{
    QVLogMessage(1, kControlSource, 1188, QVLOG_CLIENT, u"\"LOGID_CONTROLSETOBJECTRECTS\"", position.top,
                 position.left, position.bottom, position.right);
    position_ = position;
    UpdateLayout();
}

HRESULT TuvikClient::Draw(int32_t width, int32_t height, uint8_t* pixels, uint64_t bytes)
{
    if (!pixels)
        return E_POINTER;
    // Multiplied in 64 bits, where even the largest sides fit. In 32 bits, 65536 x 65536 x 4 would
    // wrap to 0 and pass for any buffer.
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) * 4u > bytes)
        return E_INVALIDARG;
    // The same condition as in Paint, so a host that reads pixels sees what a window would show.
    if ((painting_ || fatalError_ != 0) && ownFace_)
        return DrawPage(width, height, pixels);
    IPlayer* player = holder_.Live();
    if (!player)
        return E_UNEXPECTED;
    player->ReadPixels(pixels, 0, 0, width, height);
    return S_OK;
}

void TuvikClient::Close()
{
    QVLogMessage(1, kControlSource, 992, QVLOG_CLIENT, u"\"LOGID_CONTROLCLOSE\"");
    Shutdown();
}

IPlayer* TuvikClient::MakePlayer()
{
    return options_.makePlayer(window_ == nullptr);
}

std::optional<std::u16string> TuvikClient::PresentationUrl(std::u16string_view url) const
{
    const std::optional<std::u16string> resolved = ResolvePresentationUrl(baseUrl_, url, origin_);
    if (!resolved)
        QVLogMessage(1, kControlSource, 0, QVLOG_CLIENT, u"\"LOGID_CONTROLURLREFUSED\"", std::u16string(url).c_str());
    return resolved;
}

void TuvikClient::OnProgressMessage(int32_t state, int32_t done, int32_t total)
{
    if (state == kProgressRunning) {
        // Stored before the repaint, because the face gets these numbers through FacePage while it
        // paints.
        progressStarted_ = true;
        progressDone_ = done;
        progressTotal_ = total;
        if (face_)
            face_->Repaint();
    } else if (state == kProgressComplete && state_ == kLoading) {
        // Only a control that is loading moves on; a completion that arrives in any other state
        // changes nothing here.
        SetState(kPresenting);
    }
    // A load that failed is the page's to handle: the control stays as it
    // was (loading, its splash up, or presenting) and its player is kept.
    const ProgressMessage message = ProgressMessage::Make(state, done, total);
    // The page is told last, so a handler that looks back at the control finds the new state. It
    // gets a percent, not the counts: 3000 of 12000 arrives as 25.
    if (events_)
        events_->onProgress(message.state, message.Percent());
}

void TuvikClient::OnLoadFailedMessage(HRESULT code, const std::u16string& url, const std::u16string& cause)
{
    loadFailures_.Add(code, url, cause);
}

HRESULT TuvikClient::LoadUrl(IPlayer& player, std::u16string_view url, HRESULT reportedCode)
{
    const std::optional<std::u16string> resolved = PresentationUrl(url);
    if (!resolved) {
        // The caller's own code, when given, goes into the report only; the answer is
        // kControlUrlRefused in both cases. The load call passes 0, so its report names the
        // refusal too.
        loadFailures_.Add(reportedCode != 0 ? reportedCode : kControlUrlRefused, url, kRefusedUrlCause);
        return kControlUrlRefused;
    }
    // Asked before the load is queued: its end may come before Load returns.
    host_->LoadAsked();
    // Load answers non-zero for success, the reverse of an HRESULT. S_OK from here means only that
    // the load began; a later failure comes through OnLoadFailedMessage.
    if (player.Load(resolved->c_str(), 0) != 0)
        return S_OK;
    // Takes back the LoadAsked above, since a load that did not start has no end to wait for.
    host_->LoadNotStarted();
    // The page's load and a call's fail alike: one code in the report.
    loadFailures_.Add(kControlLoadFailure, *resolved, player.GetLoadFailure());
    return E_FAIL;
}

HRESULT TuvikClient::RefuseLoad(std::u16string_view url)
{
    // Without a live player the refusal is not recorded, and the answer is the one load gives in
    // that case.
    if (!holder_.Live())
        return S_FALSE;
    // The report names no more of the URL than a URL may hold.
    std::u16string named(url.substr(0, std::min(url.size(), kMaxSourceUrlLength)));
    // The log prints the URL as zero-terminated text, so an embedded zero would cut it short
    // there.
    std::replace(named.begin(), named.end(), u'\0', u' ');
    // The dots show that the URL was cut; one that fits is named in full.
    if (named.size() < url.size())
        named += u"...";
    loadFailures_.Add(kControlUrlRefused, named, kUnfitUrlCause);
    return kControlUrlRefused;
}

void TuvikClient::OnExternalCommandMessage(const std::u16string& command, const std::u16string& parameter)
{
    if (events_)
        events_->onExternalCommand(command, parameter);
}

void TuvikClient::OnFatalErrorMessage(HRESULT code, int32_t messageId, const std::u16string& text,
                                      const std::u16string& sourceFile, int32_t line)
{
    SetFatalError(code, messageId, text, sourceFile, line);
}

HRESULT TuvikClient::internalCommand(const char16_t* command, const char16_t* parameter)
{
    IPlayer* player = holder_.Live();
    if (!player)
        return S_FALSE;
    // A true answer from the player becomes S_FALSE, the same as having no player. Null texts are
    // passed on as empty ones.
    return player->internalCommand(command ? command : u"", parameter ? parameter : u"") ? S_FALSE : S_OK;
}

HRESULT TuvikClient::load(const char16_t* url)
{
    IPlayer* player = holder_.Live();
    if (!player)
        return S_FALSE;
    return LoadUrl(*player, url ? url : u"", 0);
}

HRESULT TuvikClient::get_state(int32_t* state)
{
    // Without a live player the caller's variable keeps the value it had.
    if (state && holder_.Live())
        *state = holder_.Live()->GetState();
    return S_OK;
}

HRESULT TuvikClient::get_pause(int32_t* pause)
{
    // No live player reads as not paused.
    if (pause)
        *pause = holder_.Live() && holder_.Live()->GetState() == IPlayer::kStatePaused ? 1 : 0;
    return S_FALSE;
}

HRESULT TuvikClient::put_pause(int32_t pause)
{
    IPlayer* player = holder_.Live();
    if (!player)
        return S_FALSE;
    // Acts only on a change: pausing a paused player or resuming a running one does nothing.
    if (player->GetState() == IPlayer::kStatePaused) {
        if (pause == 0) {
            player->Play();
            pausedByUser_ = false;
        }
    } else if (pause != 0) {
        player->Pause();
        // While this is set, OnActivation leaves the player alone, so a pause asked for here
        // outlasts a switch to another application and back.
        pausedByUser_ = true;
    }
    return S_FALSE;
}

HRESULT TuvikClient::get_splash(int32_t* splash)
{
    return AnswerSwitch(parameters_.splash, splash);
}

HRESULT TuvikClient::put_splash(int32_t splash)
{
    parameters_.splash = splash != 0 ? 1 : 0;
    Repaint();
    return S_FALSE;
}

void TuvikClient::Repaint()
{
    // A page without a window is not painted from here; it fetches its picture through Draw.
    if (window_)
        PaintGuarded([this] { Paint(); });
}

void TuvikClient::PaintGuarded(const std::function<void()>& paint)
{
    // Before a fatal error, a paint that throws is turned into one. After it, what is being
    // painted is the error page itself, so a failure is only logged and does not raise another.
    if (fatalError_ == 0) {
        AsFatalError(kPaintErrorLine, paint);
        return;
    }
    try {
        paint();
    } catch (...) {
        QVLogMessage(1, kControlSource, kPaintErrorLine, QVLOG_CLIENT, u"\"LOGID_CONTROLERRORPAGENOTPAINTED\"");
    }
}

void TuvikClient::Paint()
{
    if (painting_ || fatalError_ != 0) {
        if (face_)
            face_->Repaint();
    } else if (IPlayer* player = holder_.Live()) {
        player->Redraw(false);
    }
}

HRESULT TuvikClient::get_cooperativeMode(int32_t* value)
{
    return AnswerSwitch(parameters_.cooperativeMode, value);
}

HRESULT TuvikClient::put_cooperativeMode(int32_t value)
{
    // Every non-zero value is the same mode, so going from 1 to 2 is no change and returns early.
    const int32_t mode = value != 0 ? 1 : 0;
    if (mode == parameters_.cooperativeMode)
        return S_FALSE;
    // Leaving cooperation while the page is inactive: the player no longer
    // waits for the page to come back.
    if (parameters_.cooperativeMode != 0 && !active_)
        OnActivation(true);
    parameters_.cooperativeMode = mode;
    return S_FALSE;
}

void TuvikClient::OnActivation(bool active)
{
    // The context menu's keyboard grab reads as losing the keyboard; a menu
    // of the control's own never deactivates the application.
    if (!active && face_ && face_->IsContextMenuOpen())
        return;
    // Recorded even when the player is left alone below, because put_cooperativeMode consults it
    // later.
    active_ = active;
    // Keys released while another application had the keyboard are never
    // heard of: none counts as down any more.
    if (!active)
        host_->Keys().Clear();
    // Outside cooperative mode only the loss is ignored. A gain still goes on to Play, so a player
    // paused while the mode was on can run again after it is switched off.
    if (parameters_.cooperativeMode == 0 && !active)
        return;
    IPlayer* player = holder_.Live();
    if (!player || pausedByUser_)
        return;
    try {
        if (active)
            player->Play();
        else
            player->Pause();
    } catch (...) {
        // The player stays as it was.
    }
}

void TuvikClient::RegisterActivation()
{
    // The flag keeps the hook calls paired: repeated calls register once, and UnregisterActivation
    // undoes only a registration that was made.
    if (activationRegistered_)
        return;
    activationRegistered_ = true;
    ActivationHooks::Register(*this);
    QVLogMessage(1, kControlSource, 4094, QVLOG_CLIENT, u"\"LOGID_CONTROLFRAMEACTIVATIONCREATED\"");
}

void TuvikClient::UnregisterActivation()
{
    if (!activationRegistered_)
        return;
    activationRegistered_ = false;
    ActivationHooks::Unregister(*this);
    QVLogMessage(1, kControlSource, 4140, QVLOG_CLIENT, u"\"LOGID_CONTROLFRAMEACTIVATIONHOOKDESTROYED\"");
}

void TuvikClient::OnDeprecatedPresentation()
{
    if (ownFace_)
        ownFace_->ShowDeprecatedPresentationWarning();
}

GuiOwner TuvikClient::FaceWindow() const
{
    // The window's handle travels as a pointer and becomes a number again here.
    return static_cast<GuiOwner>(reinterpret_cast<uintptr_t>(window_));
}

ControlPage TuvikClient::FacePage() const
{
    // The face paints from this copy, not from the client's fields, so those must be up to date
    // before a repaint is asked for.
    ControlPage page;
    page.splashOn = parameters_.splash != 0;
    page.backgroundGiven = parameters_.backgroundColorGiven;
    page.background = parameters_.backgroundColor;
    page.fatalError = fatalError_ != 0;
    page.progressStarted = progressStarted_;
    page.progressDone = progressDone_;
    page.progressTotal = progressTotal_;
    return page;
}

void TuvikClient::MenuOpenUrl(const std::u16string& url, const std::u16string& target)
{
    host_->OpenUrl(url.c_str(), 0, target.c_str(), u"", u"");
}

void TuvikClient::MenuTellFailure(const std::string& text)
{
    ShowControlFailure(FaceWindow(), text);
}

void TuvikClient::MenuTellPreferencesStarted(const std::string& program)
{
    // The page is told only if there is one and the program's name converts from UTF-8; otherwise
    // the notice is dropped. The shared pointer keeps the page alive during the call.
    std::u16string path;
    if (const std::shared_ptr<IControlPage> page = host_->Page(); page && TryUtf8ToUtf16(program, path))
        page->PreferencesStarted(path);
}

HRESULT TuvikClient::DrawPage(int32_t width, int32_t height, uint8_t* pixels)
{
    // Checked before PaintPage makes a whole second picture of this size beside the caller's
    // buffer.
    if (width > kMaxPageSide || height > kMaxPageSide)
        return E_INVALIDARG;
    const std::vector<uint8_t> page = ownFace_->PaintPage(width, height);
    if (page.empty())
        return E_OUTOFMEMORY;
    // The view is read bottom-up, as the player's frames are.
    const size_t row = static_cast<size_t>(width) * 4;
    // With a height of 100, row 0 of the page lands in row 99 of the view. Rows are packed at 4
    // bytes a pixel, the size Draw checked the buffer against.
    for (int32_t y = 0; y < height; ++y)
        std::copy_n(page.data() + static_cast<size_t>(y) * row, row,
                    pixels + static_cast<size_t>(height - 1 - y) * row);
    return S_OK;
}
