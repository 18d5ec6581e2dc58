// The sound-and-music sample played through the player, from a file and over
// HTTP, with what the null output mixes checked: the tone and the music
// start, hold while the presentation is paused, loop past their ends, and
// stop when the player goes; the music's download events reach the
// presentation.
#include "Core/Event/CEvent.h"
#include "Core/Event/EventFactory.h"
#include "Core/SoundSystem/SoundSystem.h"
#include "Core/Utility/BroadcastRegistry.h"
#include "Core/Utility/IBroadcastListener.h"
#include "Platform/SoundKit/SoundKit.h"
#include "samples/SampleCatalog.h"
#include "samples/GeneratedAudio.h"
#include "tests/support/HeadlessPlayer.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/NullOutputMix.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

using EventFactory::kOnConnect;
using EventFactory::kOnMediaComplete;
using EventFactory::kOnMediaError;
// The tone is a quarter of full scale; the music adds half.
constexpr double kToneOnly = 0.3;
constexpr double kToneAndMusic = 0.5;

const SampleEntry& SoundSample()
{
    for (const SampleEntry& entry : SampleCatalog())
        if (std::string(entry.fileName) == "sound-and-music.qx")
            return entry;
    throw std::runtime_error("no sound sample");
}

// The media events every presentation was sent.
class MediaEvents : public IBroadcastListener {
public:
    MediaEvents() { BroadcastRegistry::Instance().Add(this); }
    ~MediaEvents() override { BroadcastRegistry::Instance().Remove(this); }
    void OnBroadcast(const int32_t*, void*) override {}
    void OnBroadcastSecondary(const int32_t*, void* value) override
    {
        std::lock_guard guard(lock_);
        ids_.push_back(static_cast<CEvent*>(value)->GetId());
    }
    int Count(int32_t id) const
    {
        std::lock_guard guard(lock_);
        return static_cast<int>(std::count(ids_.begin(), ids_.end(), id));
    }

private:
    mutable std::mutex lock_;
    std::vector<int32_t> ids_;
};

class ThreadedPlaySoundAndMusic : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TUVIK_AUDIO", "null", 1);
        SoundKit::SetNullOutputManual(true);
        // Keeps the kit open after the player's own sound system goes.
        keeper_ = std::make_unique<SoundSystem>();
        SoundKit::SetMasterVolume(255);
        const std::vector<uint8_t> mp3 = Mp3File(SineSound(kTestMixRate, 1, kTestMixRate / 2, 660, 0.5));
        music_.assign(mp3.begin(), mp3.end());
    }

    double Peak(size_t frames)
    {
        const MixedFrames mixed = MixFrames(frames);
        return mixed.Peak(0, 0, mixed.Frames());
    }

    // Plays the loaded sample and checks the mix through pause, loops and
    // the player's end.
    void PlayAndListen(HeadlessPlayer& player, MediaEvents& events)
    {
        ASSERT_TRUE(player.player->Play());
        // The tone starts with the presentation; the music once downloaded.
        ASSERT_TRUE(WaitUntil([&] { return events.Count(kOnMediaComplete) + events.Count(kOnMediaError) > 0; }));
        EXPECT_EQ(events.Count(kOnConnect), 1);
        EXPECT_EQ(events.Count(kOnMediaComplete), 1);
        EXPECT_EQ(events.Count(kOnMediaError), 0);
        ASSERT_TRUE(WaitUntil([&] { return Peak(441) > kToneAndMusic; }));
        // Past the tone's one second and the music's half: both loop.
        for (int i = 0; i < 4; ++i)
            EXPECT_GT(Peak(kTestMixRate / 2), kToneAndMusic) << i;
        // Presentation time paused: both hold, silent.
        ASSERT_TRUE(player.player->Pause());
        player.Frames(1);
        EXPECT_TRUE(WaitUntil([&] { return Peak(441) == 0.0; }));
        ASSERT_TRUE(player.player->Play());
        EXPECT_TRUE(WaitUntil([&] { return Peak(441) > kToneAndMusic; }));
        // The player goes: every channel with it.
        player.Destroy();
        EXPECT_EQ(Peak(4410), 0.0);
    }

    std::unique_ptr<SoundSystem> keeper_;
    std::string music_;
};

TEST_F(ThreadedPlaySoundAndMusic, OverHttpTheToneAndTheMusicPlayPauseLoopAndStop)
{
    const SampleEntry& entry = SoundSample();
    LoopbackHttpServer server;
    server.Serve("/show.qx", LoopbackHttpServer::Body(TempDirectory::ReadFile(SamplePath(entry))));
    server.Serve("/music.mp3", LoopbackHttpServer::Body(music_));
    MediaEvents events;
    HeadlessPlayer player(entry);
    ASSERT_TRUE(player.IsReady());
    ASSERT_TRUE(player.Load(server.UrlFor("/show.qx")));
    PlayAndListen(player, events);
}

TEST_F(ThreadedPlaySoundAndMusic, FromAFileTheMusicBesideItPlaysToo)
{
    const SampleEntry& entry = SoundSample();
    TempDirectory directory;
    directory.WriteFile("show.qx", TempDirectory::ReadFile(SamplePath(entry)));
    directory.WriteFile("music.mp3", music_);
    MediaEvents events;
    HeadlessPlayer player(entry);
    ASSERT_TRUE(player.IsReady());
    ASSERT_TRUE(player.Load("file://" + directory.FilePath("show.qx").string()));
    PlayAndListen(player, events);
}

TEST_F(ThreadedPlaySoundAndMusic, WithoutItsMusicTheToneStillPlaysAndTheMusicReportsAnError)
{
    const SampleEntry& entry = SoundSample();
    LoopbackHttpServer server;
    server.Serve("/show.qx", LoopbackHttpServer::Body(TempDirectory::ReadFile(SamplePath(entry))));
    MediaEvents events;
    HeadlessPlayer player(entry);
    ASSERT_TRUE(player.IsReady());
    ASSERT_TRUE(player.Load(server.UrlFor("/show.qx")));
    ASSERT_TRUE(player.player->Play());
    ASSERT_TRUE(WaitUntil([&] { return events.Count(kOnMediaError) == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return Peak(441) > kToneOnly * 0.8; }));
    EXPECT_LT(Peak(4410), kToneAndMusic);
    player.Destroy();
}

} // namespace
