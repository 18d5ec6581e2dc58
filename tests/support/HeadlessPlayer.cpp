/*
 * Drives a player through loading, stepping and playing without a display and returns its frames
 * as images. The constructor creates the player and gives it a window; after that Load waits for
 * activation, and Frames or PlayFrames advance the picture before ReadFrame copies it. The waits
 * watch what the recording host has collected, its notices, errors and progress reports, rather
 * than sleeping for a fixed time.
 */
#include "tests/support/HeadlessPlayer.h"

#include "tests/support/HeadlessRenderContext.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/WaitUntil.h"

#include <filesystem>
#include <vector>

namespace {
PlayerOptions DrawingOffScreen()
{
    UseSoftwareGL();
    PlayerOptions options;
    options.renderContextFactory = [](int32_t) { return std::make_unique<HeadlessRenderContext>(); };
    // Software GL under a sanitizer with every core busy can take longer to
    // make its first context than a user's bound on the host's waits; these
    // tests are about frames, so their bound is far beyond a healthy run.
    options.controllerTiming.commandWaitMs = kTestWaitBoundMs;
    return options;
}
} // namespace

std::string SamplePath(const SampleEntry& entry)
{
    return (std::filesystem::path(TUVIK_SAMPLES_DIR) / entry.fileName).string();
}

HeadlessPlayer::HeadlessPlayer(const SampleEntry& entry)
    : CreatedPlayer(DrawingOffScreen()), window_{0, 0, entry.width, entry.height}
{
    // A failed Create skips SetWindow. The address of handle_ is just a non-null handle, which
    // HeadlessRenderContext ignores.
    ready_ = Create() && player->SetWindow(&handle_, &window_);
}

::testing::AssertionResult HeadlessPlayer::Load(const std::string& url)
{
    const int32_t id = player->Load(WideString(url.c_str()).GetText(), 0);
    if (id == 0)
        return ::testing::AssertionFailure() << "Load answered 0 for " << url;
    // The count is tested first, so back() is not reached on an empty list. Comparing the newest
    // notice's id keeps one left by an earlier load from counting.
    const auto activated = [&] { return host.CountNotices(3) > 0 && host.Notices().back().second == id; };
    const auto failed = [&] { return !host.FatalErrors().empty() || HasFailedProgress(); };
    if (!WaitUntil([&] { return activated() || failed(); }) || failed())
        return ::testing::AssertionFailure() << url << " did not become active";
    return ::testing::AssertionSuccess();
}

PixelImage HeadlessPlayer::Frames(int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        // Counted before Step, so a tick that arrives before the wait starts is still seen.
        const int32_t ticks = host.CountNotices(2);
        EXPECT_TRUE(player->Step());
        EXPECT_TRUE(WaitUntil([&] { return host.CountNotices(2) > ticks; }));
    }
    return ReadFrame();
}

PixelImage HeadlessPlayer::PlayFrames(int32_t count)
{
    const int32_t ticks = host.CountNotices(2);
    EXPECT_TRUE(player->Play());
    // With 10 ticks on record and a count of 5, the wait ends at 15 or later.
    EXPECT_TRUE(WaitUntil([&] { return host.CountNotices(2) >= ticks + count; }));
    PixelImage frame = ReadFrame();
    player->Pause();
    return frame;
}

PixelImage HeadlessPlayer::ReadFrame()
{
    std::vector<uint8_t> bgra(size_t(window_.Width()) * size_t(window_.Height()) * 4u, 0);
    player->ReadPixels(bgra.data(), 0, 0, window_.Width(), window_.Height());
    return FromBgra(std::move(bgra), window_.Width(), window_.Height());
}

bool HeadlessPlayer::HasFailedProgress() const
{
    for (const auto& report : host.ProgressReports())
        if (report.state == 4)
            return true;
    return false;
}
