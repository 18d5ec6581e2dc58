// tuvik-host: the page that embeds the player's control. It reads a small
// HTML page (or takes a presentation and parameters from the command line),
// creates the control by its ProgID, shows it in a window when a display is
// there, otherwise off-screen, prints its events and what its presentation
// says, calls its methods as asked and can write what it shows as a PNG file.
#include "Hosts/Browser/AuthorNoticeReport.h"
#include "Hosts/Browser/EmbeddedControl.h"
#include "Hosts/Browser/FailureReport.h"
#include "Hosts/Browser/HostDialogResponder.h"
#include "Hosts/Browser/HostHeap.h"
#include "Hosts/Browser/HostOptions.h"
#include "Hosts/Browser/HostPage.h"
#include "Hosts/Browser/HostWindow.h"
#include "Hosts/Browser/PngSnapshot.h"
#include "Hosts/Browser/PreferencesNotice.h"
#include "Hosts/Browser/ShownDialogs.h"
#include "Hosts/Browser/WholeLines.h"
#include "Client/Support/Preferences.h"
#include "Common/Code/CommandLineMistake.h"
#include "Platform/SoundKit/SoundKit.h"

#include <glib-unix.h>
#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

constexpr int kExitFailed = 2;
// The control's state property is the player's state: paused, failed.
constexpr int32_t kPlayerPaused = 3;
constexpr int32_t kPlayerFailed = 4;
// The longest a drawn frame may take to follow the one before.
constexpr std::chrono::seconds kFrameLimit{5};
constexpr const char* kLoadFailedTitle = "Tuvik Player - the presentation failed to load";

int Fail(const std::string& message)
{
    WriteWholeLine(std::cerr, "tuvik-host: " + message);
    return kExitFailed;
}

// The engine library next to the program when it is installed, else the
// one of the build.
std::string EngineLibraryPath()
{
    std::error_code ignored;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
    const std::filesystem::path beside = program.parent_path() / "libQxengine.so";
    if (!program.empty() && std::filesystem::exists(beside, ignored))
        return beside.string();
    return TUVIK_ENGINE_LIBRARY_PATH;
}

// The presentation the page names, as the page gives it.
std::string PresentationOf(const HostPage& page)
{
    const std::optional<std::string> source = PageSource(page);
    return source ? *source : page.url;
}

// The loads the calls asked for, as a line names them: the control's events
// do not say which load ended, so with several any of them may be the one
// still under way. Each URL is named once, however often it was asked for.
std::string LoadsNamed(const std::vector<std::string>& urls)
{
    std::vector<std::string> distinct;
    for (const std::string& url : urls) {
        if (std::find(distinct.begin(), distinct.end(), url) == distinct.end())
            distinct.push_back(url);
    }
    if (distinct.size() == 1)
        return distinct.front();
    std::string named = "one of";
    for (const std::string& url : distinct)
        named += (&url == &distinct.front() ? " " : ", ") + url;
    return named;
}

// The page's side of one run: the control's UI work and the window's events
// both run on this thread's GLib main context.
class PageLoop {
public:
    PageLoop(EmbeddedControl& control, ConsoleLines& lines, FailureReport& failures, AuthorNoticeReport& notices,
             HostWindow* window, ShownDialogs& dialogs)
        : control_(control), lines_(lines), failures_(failures), notices_(notices), window_(window)
    {
        // A close while a dialog is up (the loop then runs inside the
        // dialog's) ends the dialog and every later one, and then the run.
        if (window_)
            window_->OnCloseAsked([this, &dialogs] {
                closed_ = true;
                dialogs.EndAll();
            });
        // An interrupt or a termination ends the run as a close does, even
        // when the process was started with them ignored: it is seen by this
        // loop, also inside a dialog's, while the control's threads run on.
        signalEnds_ = {SignalEnd{this, &dialogs, SIGINT}, SignalEnd{this, &dialogs, SIGTERM}};
        for (SignalEnd& end : signalEnds_)
            signalSources_.push_back(g_unix_signal_add(end.signal, &PageLoop::EndOnSignal, &end));
    }
    ~PageLoop()
    {
        for (const guint source : signalSources_)
            g_source_remove(source);
        if (window_)
            window_->OnCloseAsked({});
    }
    PageLoop(const PageLoop&) = delete;
    PageLoop& operator=(const PageLoop&) = delete;

    // Runs the loop until the condition holds (true), the window is
    // closed, the control fails or the time runs out (false).
    bool Until(const std::function<bool()>& condition, Clock::duration limit)
    {
        const Clock::time_point deadline = Clock::now() + limit;
        for (;;) {
            RunPending();
            if (Failed() || closed_)
                return false;
            if (condition())
                return true;
            if (Clock::now() > deadline)
                return false;
            if (window_)
                Handle(window_->Next(5));
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Runs the loop until the loads asked for have ended, presented or
    // failed (none), for at most the load limit; otherwise the run ends with
    // the exit code answered: 0 when the window was closed; 2 for a load
    // that neither presents nor fails in time, told in one line, and for the
    // control's fatal error, told as the presentation's (in a window its
    // error page stays until the window is closed).
    std::optional<int> UntilLoadsEnd(const std::function<bool()>& ended, int32_t limitSeconds,
                                     const std::string& presentation)
    {
        if (Until(ended, std::chrono::seconds(limitSeconds)))
            return std::nullopt;
        if (closed_)
            return EndCode();
        if (!Failed())
            return Fail(presentation + " did not load in time (--load-limit " + std::to_string(limitSeconds) + ")");
        failures_.TellFatalError(presentation);
        if (window_) {
            // The user reads the error page, and may click it for help.
            lines_.Print("tuvik-host: showing the control's error page until the window is closed");
            UntilClosed();
        }
        return kExitFailed;
    }

    // Runs the loop, whatever the control's state, until the window is
    // closed.
    void UntilClosed()
    {
        while (window_ && !closed_) {
            RunPending();
            Handle(window_->Next(5));
        }
    }

    void RunPending()
    {
        while (!closed_ && g_main_context_iteration(nullptr, FALSE)) {
        }
        // A failed load is the page's to tell; its window's title says so.
        if (failures_.TellLoadFailures() && window_)
            window_->SetTitle(kLoadFailedTitle);
        notices_.Tell();
        const int32_t state = control_.State();
        if (state != state_) {
            state_ = state;
            lines_.Print("state: " + std::to_string(state));
        }
    }

    bool Failed() { return state_ == kPlayerFailed || control_.Failed(); }
    bool Closed() const { return closed_; }
    // The exit code of a run that ended by a close (0) or a signal (128 and
    // the signal's number, as a shell tells it).
    int EndCode() const { return endSignal_ == 0 ? 0 : 128 + endSignal_; }
    Rect ClientRect() const { return client_; }
    void SetClientRect(const Rect& client) { client_ = client; }

private:
    struct SignalEnd {
        PageLoop* loop;
        ShownDialogs* dialogs;
        int signal;
    };
    static gboolean EndOnSignal(gpointer data)
    {
        const SignalEnd& end = *static_cast<SignalEnd*>(data);
        if (!end.loop->closed_)
            end.loop->endSignal_ = end.signal;
        end.loop->closed_ = true;
        end.dialogs->EndAll();
        return G_SOURCE_CONTINUE;
    }

    void Handle(HostWindow::Event event)
    {
        switch (event) {
        case HostWindow::Event::Resized:
            client_ = window_->ClientRect();
            control_.Move(client_);
            break;
        case HostWindow::Event::TogglePause:
            // The control's own state: its menu may have paused it.
            lines_.Print(control_.TogglePause());
            break;
        case HostWindow::Event::Closed:
            closed_ = true;
            break;
        case HostWindow::Event::Input:
            Deliver(window_->Message());
            break;
        case HostWindow::Event::Idle:
            break;
        }
    }

    // The window is the control's: what it receives goes to the control. Its
    // focus coming back is also the shell's notice of a window activated.
    void Deliver(const WindowMessage& message)
    {
        control_.Deliver(message, &window_->Keyboard());
        if (message.message == WindowMessage::kActivateApp && message.wParam != 0)
            control_.DeliverWindowActivated();
    }

    EmbeddedControl& control_;
    ConsoleLines& lines_;
    FailureReport& failures_;
    AuthorNoticeReport& notices_;
    HostWindow* window_;
    Rect client_{0, 0, 0, 0};
    int32_t state_ = 0;
    bool closed_ = false;
    int endSignal_ = 0;
    std::array<SignalEnd, 2> signalEnds_{};
    std::vector<guint> signalSources_;
};

int Play(const HostOptions& options, ConsoleLines& lines)
{
    std::string error;
    const std::optional<HostPage> page = MakeHostPage(options, error);
    if (!page)
        return Fail(error);
    // Found before the first frame, not after the last.
    if (!options.snapshot.empty() && !CheckPngSnapshotPath(options.snapshot, error))
        return Fail(error);

    HostWindow window;
    const bool windowed = !options.headless && std::getenv("DISPLAY") &&
                          window.Open(options.width, options.height, "Tuvik Player");
    int32_t frames = options.frames;
    if (!windowed && !options.headless) {
        lines.Print("tuvik-host: no display, playing off-screen");
        if (frames == 0)
            frames = 30;
    }

    // The control's dialogs are printed; in a window the user answers them.
    ShownDialogs shownDialogs;
    const ScopedDialogResponder dialogs(MakeHostDialogResponder(
        lines, {options.confirmAnswer, options.promptAnswer}, windowed ? &shownDialogs : nullptr));
    EmbeddedControl control(lines);
    if (!control.Create(EngineLibraryPath(), error))
        return Fail(error);
    if (const std::optional<std::string> notice = UnreadablePreferencesNotice(); notice && !options.quiet)
        WriteWholeLine(std::cerr, *notice);
    FailureReport failures(control, std::cerr);
    AuthorNoticeReport notices(control, std::cerr, options.quiet);
    PageLoop loop(control, lines, failures, notices, windowed ? &window : nullptr, shownDialogs);
    const Rect client = windowed ? window.ClientRect() : Rect{0, 0, options.width, options.height};
    loop.SetClientRect(client);
    if (windowed)
        lines.Print("tuvik-host: window " + std::to_string(reinterpret_cast<uintptr_t>(window.Handle())));
    // Off-screen the player itself stops at the last frame wanted: no frame
    // runs while the host looks. The frames are those of the presentation
    // that loaded last, counted from its first: the page's (without calls)
    // or one the calls loaded; when the calls load none, they follow them.
    const bool stopsItself = !windowed && frames > 0;
    const auto stopAfterFrames = [&](int64_t countFrom) {
        return !stopsItself || control.StopAfter(frames, countFrom);
    };
    if (options.calls.empty() && !stopAfterFrames(0))
        return Fail("the control cannot stop after " + std::to_string(frames) + " frames");
    lines.Print("tuvik-host: loading " + page->url);
    if (!control.Embed(*page, windowed ? window.Handle() : nullptr, client, error))
        return Fail(error);

    // A presentation that fails to load leaves the control as it was: the
    // loop tells the failure, and the page's calls may load another.
    if (const std::optional<int> end = loop.UntilLoadsEnd(
            [&] { return control.Presenting() || control.LoadFailed(); }, options.loadLimitSeconds,
            PresentationOf(*page)))
        return *end;
    const bool pageFailed = !control.Presenting();
    // The first frame after a load finishes it (its components start with
    // it), so it may take as long as a load; every later one, the frame limit.
    int64_t drawnAtLoad = control.FramesDrawn();
    const auto frameLimit = [&](int64_t drawn) {
        return drawn > drawnAtLoad ? kFrameLimit
                                   : std::max(kFrameLimit, std::chrono::seconds(options.loadLimitSeconds));
    };
    // The presentation's behaviors start with its first frame: calls wait
    // for one to be drawn.
    if (!options.calls.empty() && !pageFailed) {
        const int64_t drawn = control.FramesDrawn();
        if (!loop.Until([&] { return control.FramesDrawn() > drawn + 1; }, frameLimit(drawn)))
            return loop.Closed() ? loop.EndCode() : Fail(loop.Failed() ? "the control failed" : "no frames are drawn");
    }
    const int failedBefore = failures.LoadFailuresTold();
    const int completedBefore = control.LoadsCompleted();
    const int64_t drawnBeforeCalls = control.FramesDrawn();
    std::vector<std::string> loads;
    for (const HostCall& call : options.calls) {
        lines.Print(control.Call(call));
        if (call.name == "load") {
            loads.push_back(call.arguments.front());
        }
        loop.RunPending();
    }
    // Told before any wait: what a call loaded may be drawing already.
    if (!options.calls.empty() && !stopAfterFrames(drawnBeforeCalls))
        return Fail("the control cannot stop after " + std::to_string(frames) + " frames");
    // Each load a call asked for either presents or fails (one the control
    // refuses fails at once), in the time the page's own load has: one that
    // never reports would otherwise keep the player from its last frame.
    if (!loads.empty()) {
        const auto callLoadsEnded = [&] {
            const int ended = control.LoadsCompleted() - completedBefore + failures.LoadFailuresTold() - failedBefore;
            return ended >= static_cast<int>(loads.size());
        };
        if (const std::optional<int> end =
                loop.UntilLoadsEnd(callLoadsEnded, options.loadLimitSeconds, LoadsNamed(loads)))
            return *end;
        drawnAtLoad = control.FramesDrawn();
    }
    // After a failed presentation the run plays only what a call loads.
    // Nothing loaded fails the run; a window stays, its title saying so,
    // until the user closes it.
    if (pageFailed && !control.Presenting()) {
        if (windowed) {
            lines.Print("tuvik-host: nothing was loaded; the window stays until it is closed");
            loop.UntilClosed();
        }
        return kExitFailed;
    }
    if (frames == 0) {
        loop.Until([] { return false; }, std::chrono::hours(24 * 365));
        return loop.Failed() ? Fail("the control failed") : loop.EndCode();
    }
    // A paused player draws no more frames: the run ends on the last one.
    const auto paused = [&] { return control.State() == kPlayerPaused; };
    const int64_t start = control.FramesDrawn();
    const int64_t wanted = stopsItself ? std::numeric_limits<int64_t>::max() : start + frames;
    for (int64_t drawn = start; drawn < wanted && !paused(); drawn = control.FramesDrawn()) {
        if (!loop.Until([&] { return control.FramesDrawn() > drawn || paused(); }, frameLimit(drawn))) {
            if (loop.Closed())
                return loop.EndCode();
            return Fail(loop.Failed() ? "the control failed" : "no frames are drawn");
        }
    }
    loop.RunPending();
    if (!options.snapshot.empty()) {
        const Rect shown = loop.ClientRect();
        std::vector<uint8_t> pixels;
        if (!control.Draw(shown.Width(), shown.Height(), pixels))
            return Fail("the control shows nothing to write");
        if (!WritePngSnapshot(options.snapshot, pixels, shown.Width(), shown.Height(), error))
            return Fail(error);
        lines.Print("tuvik-host: wrote " + options.snapshot);
    }
    return 0;
}

int Register()
{
    std::string error;
    if (EmbeddedControl::Register(EngineLibraryPath(), error) != S_OK)
        return Fail(error);
    WriteWholeLine(std::cout, "tuvik-host: registered the control");
    return 0;
}

int PlayCatching(const HostOptions& options)
{
    ConsoleLines lines(std::cout);
    try {
        return Play(options, lines);
    } catch (const std::exception& failure) {
        return Fail(failure.what());
    } catch (...) {
        return Fail("unexpected failure");
    }
}
} // namespace

int main(int argc, char** argv)
{
    HostOptions options;
    std::string error;
    if (!ParseHostOptions(argc, argv, options, error))
        return TellCommandLineMistake("tuvik-host", error);
    if (options.help) {
        WriteWholeText(std::cout, kHostUsage);
        return 0;
    }
    if (options.registerOnly)
        return Register();
    PrepareHostHeap();
    // Read by the control this process creates, before any thread starts.
    if (options.scriptErrors)
        setenv(kScriptDebuggerForThisRun, "1", 1);
    if (options.quiet)
        setenv(SoundKit::kQuietVariable, "1", 1);
    return PlayCatching(options);
}
