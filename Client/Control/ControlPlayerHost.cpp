/*
 * Carries the player's calls to three receivers: the page, called directly through a counted
 * reference; the control, reached by work queued to the UI thread; and the user, whose dialogs the
 * calling thread waits for. It also counts drawn frames and loads under way, under stopLock_, to
 * pause the player at a chosen frame. LoadAsked has to come before the load can report its end, or
 * the count would stay too high and hold back the stop. After DetachControl, queued work finds no
 * control and does nothing.
 */
#include "Client/Control/ControlPlayerHost.h"

#include "Common/Code/QVLog.h"
#include "Common/Code/Utf8.h"
#include "Platform/Gui/PromptDialog.h"
#include "Client/Control/ControlSource.h"
#include "Client/Control/ControlStrings.h"
#include "Client/Control/ControlUrlPolicy.h"
#include "Client/Control/QVCursor.h"
#include "Client/Control/VirtualKeyTable.h"

#include <algorithm>

namespace {


// Turns null into an empty view, since building a string_view from a null pointer is undefined.
std::u16string_view View(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

std::u16string Wide(uint32_t stringId)
{
    return ControlWideString(stringId);
}

std::string Narrow(const char16_t* text)
{
    return Utf16ToUtf8Lossy(View(text));
}

} // namespace

std::u16string FormatScriptErrorText(std::u16string_view file, int32_t line, std::u16string_view message)
{
    const std::u16string format = Wide(kStringScriptErrorFormat);
    std::u16string text;
    int wideArgument = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const std::u16string_view rest = std::u16string_view(format).substr(i);
        if (rest.starts_with(u"%S")) {
            text += wideArgument++ == 0 ? file : message;
            ++i;
        } else if (rest.starts_with(u"%ld")) {
            const std::string number = std::to_string(line);
            text.append(number.begin(), number.end());
            i += 2;
        } else {
            text += format[i];
        }
    }
    return text;
}

// dialogs_ is declared last, so ui_ is ready when the posting function copies it. That function
// holds the queue, not the host.
ControlPlayerHost::ControlPlayerHost(IControlHostTarget& control, std::shared_ptr<UiThreadQueue> ui,
                                     DesktopUrlOpener opener, bool scriptErrors)
    : control_(std::make_shared<ControlLink>(ControlLink{&control})),
      ui_(std::move(ui)),
      opener_(std::move(opener)),
      scriptErrors_(scriptErrors),
      scriptErrorBoxes_(scriptErrors),
      dialogs_([ui = ui_](std::function<void()> work) { return ui->Post(std::move(work)); })
{
}

ControlPlayerHost::~ControlPlayerHost()
{
    dialogs_.Cancel();
}

void ControlPlayerHost::DetachControl()
{
    // Posted work tests this link on the same UI thread, so clearing it needs no lock.
    control_->control = nullptr;
    dialogs_.Cancel();
    SetPage(nullptr);
}

void ControlPlayerHost::PostToControl(std::function<void(IControlHostTarget&)> work)
{
    // The work captures the link and not the host, so it stays valid if the host goes first. The
    // control is tested when the work runs, because it may go after the posting.
    ui_->Post([link = control_, work = std::move(work)] {
        if (link->control)
            work(*link->control);
    });
}

int32_t ControlPlayerHost::ScriptMessageBox(const char16_t* text, uint32_t titleId, uint32_t style, const char* name,
                                            int32_t cancelled)
{
    // The text is converted into a copy the work owns, but name is passed on as a bare pointer, so
    // it must outlive the box; the callers here give literals.
    const GuiOwner owner = dialogOwner_;
    return dialogs_.Run(
        [owner, text = Narrow(text), titleId, style, name] {
            return ShowMessageBox(owner, text, ControlString(titleId), style, name);
        },
        cancelled);
}

void ControlPlayerHost::SetPage(std::shared_ptr<IControlPage> page)
{
    std::lock_guard hold(pageLock_);
    page_ = std::move(page);
}

std::shared_ptr<IControlPage> ControlPlayerHost::Page() const
{
    // The caller gets its own reference and calls the page without the lock, so a SetPage(nullptr)
    // on another thread cannot destroy the page during the call.
    std::lock_guard hold(pageLock_);
    return page_;
}

void ControlPlayerHost::Alert(const char16_t* text)
{
    ScriptMessageBox(text, kStringScriptAlertTitle, MB_OK | MB_ICONWARNING, "alert", IDOK);
}

void ControlPlayerHost::DebugOutput(const char16_t* text)
{
    if (auto page = Page())
        page->Output(View(text));
}

void ControlPlayerHost::Beep()
{
    if (auto page = Page())
        page->Beep();
}

bool ControlPlayerHost::OpenUrl(const char16_t* url, int32_t flags, const char16_t* target, const char16_t* postData,
                                const char16_t* headers)
{
    // A presentation may send the page's browser only to web pages: any
    // other scheme (script, file, a program's own) would act with the
    // page's or the viewer's rights.
    const std::u16string_view text = View(url);
    if (!IsWebUrl(text)) {
        QVLogMessage(1, kControlSource, 0, QVLOG_CLIENT, u"\"LOGID_CONTROLOPENURLREFUSED\"", std::u16string(text).c_str());
        return true;
    }
    // The page has the first try. With no page, or one that declines, the opener gets the URL
    // alone, without flags, target, post data or headers. The answer to the player is true in each
    // case, whatever the opener returned.
    const auto page = Page();
    if (page && page->Navigate(text, flags, View(target), View(postData), View(headers)))
        return true;
    if (opener_)
        opener_(std::u16string(text));
    return true;
}

bool ControlPlayerHost::Notify(int32_t type, int32_t)
{
    constexpr int32_t kFrameDrawn = 2;
    constexpr int32_t kOlderVersion = 4;
    if (type == kFrameDrawn && FrameDrawnReachesStop()) {
        // Paused from this frame: the pause is the loop's next command,
        // taken before another frame.
        if (IPlayer* player = player_)
            player->Pause();
    }
    // The warning is the UI thread's; the loading thread does not wait.
    if (type == kOlderVersion)
        PostToControl([](IControlHostTarget& control) { control.OnDeprecatedPresentation(); });
    return true;
}

// Each frame is counted, stop or no stop, because loads and stops are measured against the count.
// With stopAt_ at 105, frame 104 gives false and frame 105 true. Clearing stopAt_ makes the stop
// fire once; framesWanted_ stays, so the next completed load sets a new one.
bool ControlPlayerHost::FrameDrawnReachesStop()
{
    std::lock_guard hold(stopLock_);
    const int64_t drawn = ++framesDrawn_;
    if (stopAt_ == 0 || drawn < stopAt_ || presentedFrom_ < 0 || loadsUnderWay_ > 0)
        return false;
    stopAt_ = 0;
    return true;
}

// With presentedFrom_ 100 and 110 frames drawn, StopAfter(5, 90) sets the stop to 105, already
// past, so the next frame can pause. StopAfter(5, 101) counts from now instead and sets 115. Zero
// or negative frames clear the stop.
void ControlPlayerHost::StopAfter(int64_t frames, int64_t countFrom)
{
    std::lock_guard hold(stopLock_);
    framesWanted_ = std::max<int64_t>(frames, 0);
    const bool loadedSince = presentedFrom_ >= 0 && presentedFrom_ >= countFrom;
    stopAt_ = framesWanted_ == 0 ? 0 : (loadedSince ? presentedFrom_ : framesDrawn_.load()) + framesWanted_;
}

void ControlPlayerHost::LoadAsked()
{
    std::lock_guard hold(stopLock_);
    ++loadsUnderWay_;
}

void ControlPlayerHost::LoadNotStarted()
{
    std::lock_guard hold(stopLock_);
    // Held at zero because SetPlayer resets the count: an end reported after that would make it
    // -1, and the next load asked for would then not show.
    loadsUnderWay_ = std::max(loadsUnderWay_ - 1, 0);
}

void ControlPlayerHost::SetPlayer(IPlayer* player)
{
    std::lock_guard hold(stopLock_);
    player_ = player;
    loadsUnderWay_ = 0;
}

void ControlPlayerHost::LoadEnded(bool completed)
{
    std::lock_guard hold(stopLock_);
    loadsUnderWay_ = std::max(loadsUnderWay_ - 1, 0);
    if (!completed)
        return;
    // Taken only for a completed load; a failed one leaves the stop where it was. Completing at
    // frame 40 with 5 frames wanted moves the stop to 45, replacing an earlier one.
    presentedFrom_ = framesDrawn_;
    if (framesWanted_ > 0)
        stopAt_ = presentedFrom_ + framesWanted_;
}

bool ControlPlayerHost::GetHostInfo(std::shared_ptr<IScriptableObject>* info)
{
    if (!info)
        return false;
    *info = environment_;
    return true;
}

bool ControlPlayerHost::GetCursorPos(int32_t* x, int32_t* y)
{
    int32_t pointX = -1;
    int32_t pointY = -1;
    QVCursor::GetCursorPos(window_, pointX, pointY);
    if (x)
        *x = pointX;
    if (y)
        *y = pointY;
    return true;
}

bool ControlPlayerHost::SetCursorPos(int32_t x, int32_t y)
{
    QVCursor::SetCursorPos(x, y, window_);
    return true;
}

bool ControlPlayerHost::SetCursor(int32_t cursor)
{
    // The number is recorded here; the UI thread shows it over the window,
    // asked only when it changed (scripts may set it every frame).
    int32_t previous = 0;
    try {
        previous = QVCursor::SetCursor(cursor);
    } catch (...) {
        return true;
    }
    if (previous != QVCursor::GetCurrentCursor())
        PostToControl([](IControlHostTarget& control) { control.OnCursorMessage(); });
    return true;
}

bool ControlPlayerHost::GetKeyState(int32_t keyCode)
{
    const int32_t virtualKey = VirtualKeyTable::KeyCodeToVirtualKey(keyCode);
    // A negative result reads as not pressed and must not reach the cast, which would make a huge
    // key number of it.
    return virtualKey >= 0 && keys_.IsDown(static_cast<uint32_t>(virtualKey));
}

void ControlPlayerHost::LoadProgress(int32_t state, const char16_t*, int32_t done, int32_t total)
{
    // The load completes before its presentation draws a frame.
    constexpr int32_t kLoadComplete = 3;
    constexpr int32_t kLoadFailed = 4;
    // Done on the calling thread and not posted: a late count would take the new presentation's
    // first frames for the old one's.
    if (state == kLoadComplete || state == kLoadFailed)
        LoadEnded(state == kLoadComplete);
    PostToControl([state, done, total](IControlHostTarget& control) { control.OnProgressMessage(state, done, total); });
}

// The texts are copied because the work may run after this call has returned, when the caller's
// pointers need not be valid.
void ControlPlayerHost::LoadFailed(HRESULT code, const char16_t* url, const char16_t* cause)
{
    // Posted before the progress report, so the control knows why by the
    // time the page hears of it.
    PostToControl([code, url = std::u16string(View(url)), cause = std::u16string(View(cause))](
                      IControlHostTarget& control) { control.OnLoadFailedMessage(code, url, cause); });
}

void ControlPlayerHost::ExternalCommand(const char16_t* command, const char16_t* parameter)
{
    QVLogMessage(1, kControlSource, 4418, QVLOG_CLIENT, u"\"LOGID_CONTROLEXTERNALCOMMAND\"", command, parameter);
    PostToControl([command = std::u16string(View(command)),
                   parameter = std::u16string(View(parameter))](IControlHostTarget& control) {
        control.OnExternalCommandMessage(command, parameter);
    });
}

void ControlPlayerHost::SetFatalError(HRESULT code, int32_t messageId, const char16_t* text, const char16_t* file,
                                      int32_t line)
{
    PostToControl([code, messageId, text = std::u16string(View(text)), file = std::u16string(View(file)),
                   line](IControlHostTarget& control) { control.OnFatalErrorMessage(code, messageId, text, file, line); });
}

void ControlPlayerHost::ScriptError(int32_t, int32_t, const char16_t* message, const char16_t* file, int32_t,
                                    int32_t line)
{
    if (!scriptErrors_)
        return;
    // Cancel ends the boxes only: the page still hears each error.
    if (auto page = Page())
        page->ScriptError(View(file), line, View(message));
    // Once a box was cancelled this stays false for the rest of the host's life.
    if (!scriptErrorBoxes_)
        return;
    const std::u16string text = FormatScriptErrorText(View(file), line, View(message));
    // A box that could not be shown changes nothing.
    if (ScriptMessageBox(text.c_str(), kStringScriptErrorTitle, MB_RETRYCANCEL | MB_ICONERROR, "script error",
                         IDRETRY) == IDCANCEL)
        scriptErrorBoxes_ = false;
}

bool ControlPlayerHost::Confirm(const char16_t* text)
{
    // Only OK counts as yes; a box that could not be shown answers no.
    return ScriptMessageBox(text, kStringScriptConfirmTitle, MB_OKCANCEL | MB_ICONQUESTION, "confirm", IDCANCEL) ==
           IDOK;
}

void ControlPlayerHost::Prompt(const char16_t* text, const char16_t* defaultText, int32_t capacity, char16_t* buffer)
{
    if (!buffer || capacity <= 0)
        return;
    const GuiOwner owner = dialogOwner_;
    // IDOK here says that the prompt was run. The fallback IDCANCEL says it was not, and the
    // script's buffer is then left untouched.
    const DialogAnswer shown = dialogs_.RunForAnswer(
        [owner, text = Narrow(text), defaultText = Narrow(defaultText)](const DialogCloserSink&) {
            return DialogAnswer{IDOK, false, ShowPromptDialog(owner, text, defaultText)};
        },
        DialogAnswer{IDCANCEL, false, {}});
    if (shown.button != IDOK)
        return;
    std::u16string answer;
    TryUtf8ToUtf16(shown.text, answer);
    // A copy, never a format; room kept for the terminating zero.
    const size_t length = std::min({answer.size(), kPromptAnswerLimit, static_cast<size_t>(capacity) - 1});
    std::copy_n(answer.begin(), length, buffer);
    buffer[length] = 0;
}
