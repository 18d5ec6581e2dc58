// Streamed music: downloaded from a loopback server while the music plays
// through its player's sound output (the kit's null output stepped by hand),
// its download's notices sent as events to its presentation.
#include "Core/Component/Music.h"

#include "Common/Code/Utf8.h"
#include "Core/Component/DownloadRateMeter.h"
#include "Core/Component/FrameContext.h"
#include "Core/Component/MediaDownload.h"
#include "Core/Utility/DecodedByteAccount.h"
#include "Core/Event/CEvent.h"
#include "Core/Event/EventFactory.h"
#include "Core/Utility/BroadcastRegistry.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/IBroadcastListener.h"
#include "Core/VirtualAssets/MusicPublishable.h"
#include "Core/Library/Library.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/Utility/StopBound.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Platform/SoundKit/SoundKit.h"
#include "Platform/SoundKit/SoundStreamIds.h"
#include "samples/GeneratedAudio.h"
#include "tests/support/FakePresentation.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/NullOutputMix.h"
#include "tests/support/RecordingAuthorNotices.h"
#include "tests/support/TestSoundOutput.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <mutex>

namespace {

using EventFactory::kOnBuffered;
using EventFactory::kOnConnect;
using EventFactory::kOnMediaComplete;
using EventFactory::kOnMediaError;

// The events sent to the test presentation, with the music they name.
class EventRecorder : public IBroadcastListener {
public:
    EventRecorder() { BroadcastRegistry::Instance().Add(this); }
    ~EventRecorder() override { BroadcastRegistry::Instance().Remove(this); }
    void OnBroadcast(const int32_t*, void*) override {}
    void OnBroadcastSecondary(const int32_t* message, void* value) override
    {
        if (!message || message[0] != kTestPresentationId)
            return;
        auto* event = static_cast<CEvent*>(value);
        std::lock_guard guard(lock_);
        events_.emplace_back(event->GetId(), event->GetTarget());
    }
    int Count(int32_t id, const void* target) const
    {
        std::lock_guard guard(lock_);
        return static_cast<int>(std::count(events_.begin(), events_.end(), std::make_pair(id, target)));
    }

private:
    mutable std::mutex lock_;
    std::vector<std::pair<int32_t, const void*>> events_;
};

WideString Wide(const std::string& text)
{
    std::u16string wide;
    TryUtf8ToUtf16(text, wide);
    return WideString(wide);
}

std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Ten seconds at 320 kbit/s: about 400000 bytes.
const std::string& LongTune()
{
    static const std::string tune = Bytes(Mp3File(SineSound(kTestMixRate, 1, kTestMixRate * 10, 440, 0.5), 320));
    return tune;
}

class ThreadedMusicComponentTest : public ::testing::Test {
protected:
    ThreadedMusicComponentTest()
    {
        server_.Serve("/tune.mp3",
                      LoopbackHttpServer::Body(Bytes(Mp3File(SineSound(kTestMixRate, 1, kTestMixRate / 2, 440, 0.5)))));
    }

    std::unique_ptr<CMusic> NewMusic(const std::string& remote, bool loop = false)
    {
        auto music = MakeComponent<CMusic>(kTypeMusic);
        music->SetSourceUrl(Wide(server_.UrlFor("/show.qx")));
        music->SetRemoteSrcText(Wide(remote));
        music->SetLoop(loop);
        return music;
    }
    void Frame(CMusic& music)
    {
        FrameContext frame;
        music.UpdateTree(frame);
    }
    // Frames until the condition holds.
    bool FramesUntil(CMusic& music, const std::function<bool()>& condition)
    {
        return WaitUntil([&] {
            Frame(music);
            return condition();
        });
    }

    ScopedTestSoundOutput output_;
    LoopbackHttpServer server_;
    EventRecorder events_;
};

TEST_F(ThreadedMusicComponentTest, AMusicPlaysOnceBufferedAndSendsItsDownloadsEvents)
{
    auto music = NewMusic("tune.mp3");
    music->SetActivated(true);
    music->StartStream();
    ASSERT_TRUE(FramesUntil(*music, [&] { return music->GetStreamId() != CMusic::kNoStream; }));
    EXPECT_TRUE(SoundStreamIds::Instance().IsHeld(music->GetStreamId()));
    const MixedFrames mixed = MixFrames(2000);
    EXPECT_GT(mixed.Peak(0, 0, 2000), 0.2);
    Frame(*music);
    EXPECT_EQ(events_.Count(kOnConnect, music.get()), 1);
    EXPECT_GE(events_.Count(kOnBuffered, music.get()) + events_.Count(kOnMediaComplete, music.get()), 1);
    EXPECT_EQ(events_.Count(kOnMediaComplete, music.get()), 1);
    EXPECT_EQ(events_.Count(kOnMediaError, music.get()), 0);
}

TEST_F(ThreadedMusicComponentTest, StopKeepsTheChannelAndPlayRestartsIt)
{
    auto music = NewMusic("tune.mp3");
    music->SetActivated(true);
    music->StartStream();
    ASSERT_TRUE(FramesUntil(*music, [&] { return music->GetStreamId() != CMusic::kNoStream; }));
    const int32_t id = music->GetStreamId();
    music->Stop();
    Frame(*music);
    EXPECT_EQ(MixFrames(1000).Peak(0, 0, 1000), 0.0);
    EXPECT_EQ(music->GetStreamId(), id);
    music->Play();
    Frame(*music);
    EXPECT_GT(MixFrames(1000).Peak(0, 0, 1000), 0.2);
    music->PauseTree();
    Frame(*music);
    EXPECT_EQ(MixFrames(1000).Peak(0, 0, 1000), 0.0);
    music->ResumeTree();
    Frame(*music);
    EXPECT_GT(MixFrames(1000).Peak(0, 0, 1000), 0.2);
}

TEST_F(ThreadedMusicComponentTest, ALoopingMusicGoesOnPastItsEnd)
{
    auto music = NewMusic("tune.mp3", true);
    music->SetActivated(true);
    music->StartStream();
    ASSERT_TRUE(FramesUntil(*music, [&] { return music->GetStreamId() != CMusic::kNoStream; }));
    const MixedFrames mixed = MixFrames(kTestMixRate);
    EXPECT_GT(mixed.Peak(0, kTestMixRate - 2000, kTestMixRate), 0.2);
}

TEST_F(ThreadedMusicComponentTest, TwoMusicsSharingAStreamBothHearIt)
{
    auto first = NewMusic("tune.mp3");
    auto second = MakeComponent<CMusic>(kTypeMusic);
    second->CopyFrom(first.get());
    ASSERT_EQ(second->GetBuffer(), first->GetBuffer());
    first->StartStream();
    ASSERT_TRUE(WaitUntil([&] { return first->IsComplete(); }));
    Frame(*first);
    Frame(*second);
    for (CMusic* music : {first.get(), second.get()}) {
        EXPECT_EQ(events_.Count(kOnConnect, music), 1);
        EXPECT_EQ(events_.Count(kOnMediaComplete, music), 1);
    }
}

TEST_F(ThreadedMusicComponentTest, ANetworkPresentationReachesOnlyHttpMusic)
{
    auto music = NewMusic("file:///etc/hostname");
    music->SetActivated(true);
    music->StartStream();
    Frame(*music);
    EXPECT_EQ(events_.Count(kOnMediaError, music.get()), 1);
    EXPECT_FALSE(music->IsConnected());
    EXPECT_EQ(music->GetStreamId(), CMusic::kNoStream);
}

TEST_F(ThreadedMusicComponentTest, AMissingFileIsAMediaError)
{
    auto music = NewMusic("missing.mp3");
    music->SetActivated(true);
    music->StartStream();
    ASSERT_TRUE(FramesUntil(*music, [&] { return events_.Count(kOnMediaError, music.get()) == 1; }));
    EXPECT_EQ(music->GetStreamId(), CMusic::kNoStream);
}

TEST_F(ThreadedMusicComponentTest, MeasuringADurationReadsTheWholeFileAndEndsOnAnError)
{
    auto music = NewMusic("");
    auto* data = dynamic_cast<MusicPublishable*>(music->GetPublishable());
    music->MeasureDuration(Wide(server_.UrlFor("/tune.mp3")));
    // The encoder's padding makes it a little longer.
    EXPECT_NEAR(data->GetDuration(), 0.5f, 0.1f);
    music->MeasureDuration(Wide(server_.UrlFor("/missing.mp3")));
    EXPECT_FLOAT_EQ(data->GetDuration(), 0.0f);
}

// The server sends enough of a long tune for the stream to become buffered
// and the channel to open, then nothing more: the decoder waits in the
// stream for bytes that never come. Deactivating, restarting or switching
// the buffer of that music returns within the stop bound (the test's own
// wait is far longer) and leaves no decoder running.
struct StalledMusicStop {
    const char* name;
    std::function<void(CMusic& music, CMusic& other)> stop;
};

void PrintTo(const StalledMusicStop& stop, std::ostream* out) { *out << stop.name; }

// Moves just past a rate window at every reading: each 8000 bytes the
// download reads count as arriving at about 80000 bytes a second, twice the
// tune's rate, however fast the loopback or slow the machine.
int64_t WindowPerReadingClock()
{
    static std::atomic<int64_t> now{0};
    return now += DownloadRateMeter::kWindowMs + 1;
}

class ThreadedArrivingMusicTest : public ThreadedMusicComponentTest {
protected:
    // A music whose buffer measures its download's rate on that clock.
    std::unique_ptr<CMusic> NewMusicOnWindowClock(const std::string& remote)
    {
        MediaStreamLimits limits;
        limits.rateClock = WindowPerReadingClock;
        auto holder = NewMusic(remote);
        holder->SetBufferHandle(QVSharedPtr<CMusicStreamBuffer>(new CMusicStreamBuffer(limits)));
        auto music = NewMusic(remote);
        music->AssignData(*holder);
        return music;
    }
};

class ThreadedStalledMusicTest : public ThreadedArrivingMusicTest,
                                 public testing::WithParamInterface<StalledMusicStop> {};

TEST_P(ThreadedStalledMusicTest, StopsWithinTheStopBoundAndLeavesNoDecoderRunning)
{
    // 320 kbit/s: the three reads of 8000 bytes before the stall make the
    // stream ready, and a tenth of a second played makes the decoder ask for
    // more than the stream may hand out before it.
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body(LongTune());
    reply.pieceSize = MediaDownload::kReadSize;
    reply.stallAfter = 3 * MediaDownload::kReadSize;
    server_.Serve("/stall.mp3", reply);
    const int32_t decodersBefore = SoundKit::GetRunningDecoderCount();
    auto music = NewMusicOnWindowClock("stall.mp3");
    auto other = NewMusic("tune.mp3");
    music->SetActivated(true);
    music->StartStream();
    ASSERT_TRUE(FramesUntil(*music, [&] { return music->GetStreamId() != CMusic::kNoStream; }));
    MixFrames(kTestMixRate / 10);
    // The decoder took what it could and waits for more.
    ASSERT_TRUE(WaitUntil([&] { return !music->IsBuffered(); }));

    auto stopped = std::async(std::launch::async, [&] { GetParam().stop(*music, *other); });
    ASSERT_EQ(stopped.wait_for(4 * kStopBound), std::future_status::ready) << "the stop hangs";
    stopped.get();
    EXPECT_EQ(music->GetStreamId(), CMusic::kNoStream);
    EXPECT_EQ(SoundKit::GetRunningDecoderCount(), decodersBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, ThreadedStalledMusicTest,
    testing::Values(StalledMusicStop{"Deactivation", [](CMusic& music, CMusic&) { music.SetActivated(false); }},
                    StalledMusicStop{"Restart", [](CMusic& music, CMusic&) { music.StartBuffering(); }},
                    StalledMusicStop{"BufferSwitch", [](CMusic& music, CMusic& other) { music.AssignData(other); }}),
    [](const testing::TestParamInfo<StalledMusicStop>& info) { return std::string(info.param.name); });

// The download holds five seconds of the tune, then stalls: it never
// completes, so the decoder took the stream for one it cannot move back in.
// Rewound by a stop, or sent back by a seek, the music still sounds.
TEST_F(ThreadedArrivingMusicTest, AMusicStillDownloadingRewindsAndSeeksBack)
{
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body(LongTune());
    reply.pieceSize = MediaDownload::kReadSize;
    reply.stallAfter = 25 * MediaDownload::kReadSize;
    server_.Serve("/arriving.mp3", reply);
    auto music = NewMusicOnWindowClock("arriving.mp3");
    music->SetActivated(true);
    music->StartStream();
    ASSERT_TRUE(FramesUntil(*music, [&] { return music->GetStreamId() != CMusic::kNoStream; }));
    EXPECT_GT(MixFrames(kTestMixRate / 10).Peak(0, 0, kTestMixRate / 10), 0.2);

    music->Stop();
    Frame(*music);
    EXPECT_EQ(MixFrames(1000).Peak(0, 0, 1000), 0.0);
    music->Play();
    ASSERT_TRUE(FramesUntil(*music, [&] { return music->GetStreamId() != CMusic::kNoStream; }));
    EXPECT_GT(MixFrames(kTestMixRate / 10).Peak(0, 0, kTestMixRate / 10), 0.2) << "silent after the rewind";

    music->Seek(0.05f);
    ASSERT_TRUE(FramesUntil(*music, [&] { return music->GetStreamId() != CMusic::kNoStream; }));
    EXPECT_GT(MixFrames(kTestMixRate / 10).Peak(0, 0, kTestMixRate / 10), 0.2) << "silent after the seek";
    EXPECT_FALSE(music->IsComplete());
    EXPECT_FALSE(music->HasError());
}

TEST_F(ThreadedMusicComponentTest, AFailureSetsTheErrorStateAndSendsOnMediaError)
{
    auto music = NewMusic("file:///etc/hostname");
    music->SetActivated(true);
    music->StartBuffering();
    Frame(*music);
    EXPECT_TRUE(music->HasError());
    EXPECT_EQ(events_.Count(kOnMediaError, music.get()), 1);
}

// Streamed bytes count against the presentation's decoded-bytes budget,
// shared with the library's items: a music of a library whose budget is
// smaller than its file fails, and what it held goes back to the budget.
TEST_F(ThreadedMusicComponentTest, AStreamPastThePresentationsBudgetFails)
{
    server_.Serve("/long.mp3", LoopbackHttpServer::Body(LongTune()));
    FakePresentation owner;
    CLibrary library(&owner);
    library.SetIds(kTestPlayerId, kTestPresentationId);
    library.SetDecodedByteBudget(3 * MediaStream::kBlockSize / 2);
    const auto account = library.GetDecodedByteAccount();
    std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(kTypeMusic));
    library.CreateAssetInstance(IdOf(1), u"Tune", kTypeMusic, Guid(), data.get());
    auto* music = dynamic_cast<CMusic*>(library.FindAsset(IdOf(1))->GetComponent());
    ASSERT_NE(music, nullptr);
    music->SetSourceUrl(Wide(server_.UrlFor("/show.qx")));
    const struct {
        const char* remote;
        bool fits;
    } cases[] = {{"long.mp3", false}, {"tune.mp3", true}};
    RecordingAuthorNotices notices;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remote);
        music->SetRemoteSrcText(Wide(c.remote));
        music->StartBuffering();
        ASSERT_TRUE(WaitUntil([&] { return music->IsComplete() || music->HasError(); }));
        EXPECT_EQ(music->HasError(), !c.fits);
        EXPECT_LE(account->GetCharged(), account->GetBudget());
        EXPECT_GT(account->GetCharged(), 0u);
        Frame(*music);
        // The long file's, in both rounds.
        EXPECT_EQ(events_.Count(kOnMediaError, music), 1);
    }
    // The line names what was counted: downloaded bytes, not decoded ones.
    const std::vector<std::string> texts = notices.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.find("downloaded bytes") != std::string::npos; }))
        << testing::PrintToString(texts);
    music->GetBuffer()->Close();
    EXPECT_EQ(account->GetCharged(), 0u);
}

TEST(MusicComponent, TheTypeNameIsSoundAndVolumeIsStoredAsGiven)
{
    auto music = MakeComponent<CMusic>(kTypeMusic);
    EXPECT_EQ(music->GetTypeName(), WideString(u"Sound"));
    music->SetVolume(150.0f);
    EXPECT_FLOAT_EQ(music->GetVolume(), 150.0f);
    EXPECT_EQ(music->GetPlayState(), CMusic::kStopped);
}


// A music whose decoder gives up (a tune followed by a long run of zeros)
// stops its download and lets go of what it downloaded: told once, with the
// reason and one onMediaError, and nothing is charged to the presentation
// any more.
TEST_F(ThreadedMusicComponentTest, AMusicWhoseDecoderFailsStopsItsDownloadAndLetsGoOfItsBytes)
{
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Body(LongTune().substr(0, LongTune().size() / 10));
    reply.zeroFilledLength = 64 << 20;
    server_.Serve("/broken.mp3", reply);
    RecordingAuthorNotices notices;
    auto account = std::make_shared<DecodedByteAccount>();
    auto music = NewMusic("broken.mp3");
    music->SetDecodedByteAccount(account);
    music->SetActivated(true);
    music->StartBuffering();
    ASSERT_TRUE(FramesUntil(*music, [&] {
        MixFrames(kTestMixRate / 10);
        return events_.Count(kOnMediaError, music.get()) > 0 || music->IsComplete();
    }));
    EXPECT_FALSE(music->IsComplete()) << "the download went on to the end";
    for (int frame = 0; frame < 5; ++frame)
        Frame(*music);
    EXPECT_EQ(events_.Count(kOnMediaError, music.get()), 1);
    EXPECT_EQ(music->GetStreamId(), CMusic::kNoStream);
    EXPECT_FALSE(music->GetBuffer()->IsOpen());
    EXPECT_EQ(account->GetCharged(), 0u);
    const std::vector<std::string> texts = notices.Texts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.find("stopped playing") != std::string::npos; }),
              1)
        << testing::PrintToString(texts);
}

} // namespace
