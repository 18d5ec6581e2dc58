// tuvik-host: the interim host that plays one presentation through the
// player, in a window when a display is there, otherwise off-screen, and
// can write a frame as a PNG file.
#include "Common/Code/Utf8.h"
#include "Core/Player/Player.h"
#include "Hosts/Browser/ConsolePlayerHost.h"
#include "Hosts/Browser/HeadlessRenderContext.h"
#include "Hosts/Browser/HostOptions.h"
#include "Hosts/Browser/HostWindow.h"
#include "Hosts/Browser/HostWindowPump.h"
#include "Hosts/Browser/PngSnapshot.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {
using std::chrono::milliseconds;
using Status = ConsolePlayerHost::Status;

constexpr int kExitUsage = 1;
constexpr int kExitFailed = 2;
// The longest a drawn frame may take to follow the one before.
constexpr milliseconds kFrameLimit{5000};
// A stop aborts the player's loads, so its control thread ends at once;
// this only bounds a thread stuck where nothing can reach it.
constexpr uint32_t kControlThreadLimitMs = 10000;

int Fail(const std::string& message)
{
    std::cerr << "tuvik-host: " << message << std::endl;
    return kExitFailed;
}

// ": " and the reason the player gave for a URL it could not open, if any.
std::string WhyLoadFailed(IPlayer& player)
{
    auto* own = dynamic_cast<Player*>(&player);
    const WideString reason = own ? own->GetLoadFailure() : WideString();
    if (reason.IsEmpty())
        return "";
    return ": " + Utf16ToUtf8Lossy(reason.View());
}

bool TakeSnapshot(IPlayer& player, const Rect& window, const std::string& path, std::string& error)
{
    std::vector<uint8_t> pixels(size_t(window.Width()) * size_t(window.Height()) * 4u);
    player.ReadPixels(pixels.data(), 0, 0, window.Width(), window.Height());
    return WritePngSnapshot(path, pixels, window.Width(), window.Height(), error);
}

class PlayerSession {
public:
    PlayerSession(bool windowed, std::ostream& out, ConsolePlayerHost::Answers answers)
        : host_(out, std::move(answers))
    {
        PlayerOptions options;
        if (!windowed) {
            options.renderContextFactory = [](int32_t type) -> std::unique_ptr<IRenderContext> {
                if (type == 2)
                    return nullptr;
                return std::make_unique<HeadlessRenderContext>();
            };
        }
        player_ = CreatePlayer(std::move(options));
    }
    ~PlayerSession()
    {
        if (!player_)
            return;
        player_->Destroy();
        DestroyPlayer(player_);
    }
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    IPlayer* Player() const { return player_; }
    ConsolePlayerHost& Host() { return host_; }

private:
    ConsolePlayerHost host_;
    IPlayer* player_ = nullptr;
};

int Play(const HostOptions& options)
{
    HostWindow window;
    const bool windowed = !options.headless && std::getenv("DISPLAY") &&
                          window.Open(options.width, options.height, "Tuvik Player");
    int32_t frames = options.frames;
    if (!windowed && !options.headless) {
        std::cout << "tuvik-host: no display, playing off-screen" << std::endl;
        if (frames == 0)
            frames = 30;
    }
    std::u16string url;
    if (!TryUtf8ToUtf16(options.url, url))
        return Fail("the URL is not valid UTF-8");

    PlayerSession session(windowed, std::cout, {options.confirmAnswer, options.promptAnswer});
    IPlayer* player = session.Player();
    ConsolePlayerHost& host = session.Host();
    if (!player || !player->OnCreate(nullptr, &host))
        return Fail("the player could not start");
    // Off-screen, the handle only has to be there: the buffer takes the size.
    static int offscreen = 0;
    Rect client = windowed ? window.ClientRect() : Rect{0, 0, options.width, options.height};
    if (!player->SetWindow(windowed ? window.Handle() : &offscreen, &client))
        return Fail("the player could not draw into the window");

    std::cout << "tuvik-host: loading " << options.url << std::endl;
    if (player->Load(url.c_str(), 0) == 0)
        return Fail("cannot open " + options.url + WhyLoadFailed(*player));
    player->Play();
    if (!host.WaitFor([](const Status& s) { return s.activeId != 0 || s.Failed(); },
                      std::chrono::seconds(options.loadLimitSeconds)))
        return Fail("the presentation did not load in time");

    std::optional<HostWindowPump> pump;
    if (windowed)
        pump.emplace(window, *player, host);

    for (;;) {
        const Status status = host.GetStatus();
        if (status.Failed())
            return kExitFailed;
        if (frames > 0 && status.frames >= frames)
            break;
        if (!windowed) {
            const int64_t drawn = status.frames;
            if (!host.WaitFor([&](const Status& s) { return s.frames > drawn || s.Failed(); }, kFrameLimit))
                return Fail("no frames are drawn");
            continue;
        }
        if (!pump->Step(30))
            return 0;
        client = pump->GetClientRect();
    }
    if (!options.snapshot.empty()) {
        std::string error;
        if (!TakeSnapshot(*player, client, options.snapshot, error))
            return Fail(error);
        std::cout << "tuvik-host: wrote " << options.snapshot << std::endl;
    }
    return 0;
}
} // namespace

// Returning from main runs the exit handlers, which free process-wide
// state: never while a control thread may still run.
int AfterControlThreadsEnded(int exitCode)
{
    if (WaitUntilNoControlThreadRuns(kControlThreadLimitMs))
        return exitCode;
    std::cerr << "tuvik-host: a control thread did not end; leaving without clean-up" << std::endl;
    std::cout.flush();
    std::_Exit(exitCode == 0 ? kExitFailed : exitCode);
}

int PlayCatching(const HostOptions& options)
{
    try {
        return Play(options);
    } catch (const std::exception& failure) {
        return Fail(failure.what());
    } catch (...) {
        return Fail("unexpected failure");
    }
}

int main(int argc, char** argv)
{
    HostOptions options;
    std::string error;
    if (!ParseHostOptions(argc, argv, options, error)) {
        std::cerr << "tuvik-host: " << error << "\n" << kHostUsage;
        return kExitUsage;
    }
    if (options.help) {
        std::cout << kHostUsage;
        return 0;
    }
    return AfterControlThreadsEnded(PlayCatching(options));
}
