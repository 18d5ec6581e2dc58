/*
 * Plays a generated two-second clip from disk and checks pictures, times, audio, seeking, pausing
 * and the report of the end. A source opens paused, and a worker decodes ahead while the test asks
 * for the frame due at a time it chooses, so playback follows the test's clock and not the wall
 * clock. Pictures are recognised by their content, which depends on their number. Asking for time
 * 100.0 makes whatever is decoded due, which is how the tests drain the source or prove that
 * nothing more comes.
 */
#include "Platform/Media/MediaSource.h"

#include "tests/support/MediaTestClips.h"
#include "tests/support/RecordingAudioSink.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

using Media::MediaOrigin;
using Media::MediaSource;
using Media::MediaSourceOptions;
using Media::VideoFrame;

namespace {

constexpr double kFrameSeconds = 1.0 / GeneratedVideoClip::kFramesPerSecond;
constexpr int kTolerance = 10;

int Channel(const VideoFrame& frame, int x, int y, int channel)
{
    // Rows are packed without padding, four bytes to a pixel. For a frame 160 wide, channel 3 at
    // (80, 90) is byte (90 * 160 + 80) * 4 + 3 = 57923.
    return frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 4 + channel];
}

// Checks that the frame shows picture n of the generated clip.
void ExpectShowsPicture(const VideoFrame& frame, int32_t n)
{
    // The sizes are asserted and not just expected, because the pixel reads below index into the
    // buffer without a check of their own.
    ASSERT_EQ(frame.width, 160);
    ASSERT_EQ(frame.height, 120);
    ASSERT_EQ(frame.pixels.size(), 160u * 120u * 4u);
    EXPECT_NEAR(frame.seconds, n * kFrameSeconds, 0.001);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(Channel(frame, 80, 90, channel), GeneratedVideoClip::BottomGrey(n), kTolerance) << "picture " << n;
    EXPECT_EQ(Channel(frame, 80, 90, 3), 255);
    // Samples 8 pixels in from the bar's left edge, which must be bright, and then half a width
    // away, which must be dark. The second point wraps around: a middle of 100 gives (100 + 80) %
    // 160 = 20.
    const int barMiddle = GeneratedVideoClip::BarLeft(n, 160) + 8;
    EXPECT_GE(Channel(frame, barMiddle, 30, 1), 255 - kTolerance) << "picture " << n;
    EXPECT_LE(Channel(frame, (barMiddle + 80) % 160, 30, 1), kTolerance) << "picture " << n;
}

// The frame due at `seconds`, once the worker has decoded up to it.
VideoFrame FrameAt(MediaSource& source, double seconds)
{
    VideoFrame frame;
    // While the worker is behind, TakeFrame may hand over an earlier picture, so the wait goes on
    // until the frame is less than one picture old. For 1.5 s the frame must be later than 1.46:
    // picture 36 at 1.44 is passed over and picture 37 at 1.48 accepted.
    EXPECT_TRUE(WaitUntil([&] { return source.TakeFrame(seconds, frame) && frame.seconds > seconds - kFrameSeconds; }))
        << "no frame for " << seconds << " s: " << source.GetError();
    return frame;
}

class ThreadedMediaSourcePlayback : public testing::Test {
protected:
    // Has to return void, because ASSERT_TRUE leaves the function with a plain return. Without a
    // sink the clip is opened for its pictures alone.
    void OpenClip(RecordingAudioSink* sink = nullptr)
    {
        MediaSourceOptions options;
        options.origin = MediaOrigin::Local;
        options.audioSink = sink;
        ASSERT_TRUE(source_.Open(MediaTestClips::Get().Clip().string(), options)) << source_.GetError();
    }

    MediaSource source_;
};

} // namespace

TEST_F(ThreadedMediaSourcePlayback, DeliversThePicturesAtTheirTimes)
{
    OpenClip();
    EXPECT_EQ(source_.GetWidth(), 160);
    EXPECT_EQ(source_.GetHeight(), 120);
    EXPECT_NEAR(source_.GetDurationSeconds(), 2.0, 0.1);
    source_.Play();
    // The numbers must rise, since a picture that was passed cannot be taken again without a seek.
    // The extra 0.01 s keeps a rounded timestamp from making the picture not yet due: picture 3 at
    // 0.12 is asked for at 0.13.
    for (const int32_t n : {0, 3, 10, 17, 29, 49})
        ExpectShowsPicture(FrameAt(source_, n * kFrameSeconds + 0.01), n);
    EXPECT_FALSE(source_.HasFailed()) << source_.GetError();
}

TEST_F(ThreadedMediaSourcePlayback, SeeksBackwardsAndForwardsToThePictureAtTheTarget)
{
    OpenClip();
    source_.Play();
    ExpectShowsPicture(FrameAt(source_, 1.5), 37);
    // Key frames are every 10 pictures: both targets lie between them.
    source_.Seek(13 * kFrameSeconds);
    VideoFrame frame;
    // The first frame handed over has to be the target itself. Nothing here waits for a later one,
    // so a picture left from before the seek, or one decoded on the way from key frame 10 to 13,
    // would fail the check.
    ASSERT_TRUE(WaitUntil([&] { return source_.TakeFrame(13 * kFrameSeconds + 0.001, frame); }));
    ExpectShowsPicture(frame, 13);
    source_.Seek(43 * kFrameSeconds + 0.01);
    // The target of 1.73 s falls inside picture 43, which is shown from 1.72 to 1.76, so a seek
    // gives the picture on show at that time and not the next one.
    ASSERT_TRUE(WaitUntil([&] { return source_.TakeFrame(43 * kFrameSeconds + 0.01, frame); }));
    ExpectShowsPicture(frame, 43);
}

TEST_F(ThreadedMediaSourcePlayback, PausedDecodesOnlyThePictureAtTheStartOrAtASeek)
{
    OpenClip();
    VideoFrame frame;
    // Play has not been called: the picture comes from opening the clip alone.
    ASSERT_TRUE(WaitUntil([&] { return source_.TakeFrame(100.0, frame); }));
    ExpectShowsPicture(frame, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Any second picture would be due at 100.0, so getting none means that the worker did not
    // decode on.
    EXPECT_FALSE(source_.TakeFrame(100.0, frame));

    source_.Seek(26 * kFrameSeconds);
    ASSERT_TRUE(WaitUntil([&] { return source_.TakeFrame(100.0, frame); }));
    ExpectShowsPicture(frame, 26);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(source_.TakeFrame(100.0, frame));

    source_.Play();
    ExpectShowsPicture(FrameAt(source_, 30 * kFrameSeconds), 30);
    source_.Pause();
    // At most the pictures already decoded before the pause follow.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Empties what was decoded before the pause took hold, so that a frame found after the next
    // sleep could only have been decoded while paused.
    while (source_.TakeFrame(100.0, frame)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(source_.TakeFrame(100.0, frame));
}

TEST_F(ThreadedMediaSourcePlayback, ReportsTheEndOnceEachTimeItIsReached)
{
    OpenClip();
    source_.Play();
    VideoFrame frame;
    EXPECT_FALSE(source_.TakeEndOfStream());
    ASSERT_TRUE(WaitUntil([&] {
        // The result is ignored on purpose. A call that finds no frame leaves the last one in
        // place, so after the loop `frame` holds the final picture.
        source_.TakeFrame(100.0, frame);
        return source_.TakeEndOfStream();
    }));
    ExpectShowsPicture(frame, 49);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Taking the end also clears it, so a second call says false until the end is reached again.
    EXPECT_FALSE(source_.TakeEndOfStream());

    // Played again from near the end, as a loop does.
    source_.Seek(47 * kFrameSeconds);
    // The seek starts a new run, and its end is not yet due while the pictures from 47 on are
    // still to be taken.
    EXPECT_FALSE(source_.TakeEndOfStream());
    ASSERT_TRUE(WaitUntil([&] {
        source_.TakeFrame(100.0, frame);
        return source_.TakeEndOfStream();
    }));
    ExpectShowsPicture(frame, 49);
    EXPECT_FALSE(source_.TakeEndOfStream());
    EXPECT_FALSE(source_.HasFailed()) << source_.GetError();
}

TEST_F(ThreadedMediaSourcePlayback, TheEndWaitsUntilTheLastPictureWasTaken)
{
    OpenClip();
    source_.Play();
    VideoFrame frame;
    // Stops taking at 1.8 s, which leaves the pictures after 45 untaken.
    ASSERT_TRUE(WaitUntil([&] { return source_.TakeFrame(45 * kFrameSeconds, frame) && frame.seconds > 44 * kFrameSeconds; }));
    // Time enough for the worker to decode the rest, so that what holds the end back is the
    // waiting pictures.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(source_.TakeEndOfStream());
    ASSERT_TRUE(source_.TakeFrame(100.0, frame));
    ASSERT_TRUE(WaitUntil([&] { return source_.TakeEndOfStream(); }));
}

TEST_F(ThreadedMediaSourcePlayback, TheToneReachesTheSinkAsStereoAtTheSinksRate)
{
    RecordingAudioSink sink;
    OpenClip(&sink);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sink.GetFrameCount(), 0u) << "audio while paused";
    source_.Play();
    VideoFrame frame;
    ASSERT_TRUE(WaitUntil([&] {
        source_.TakeFrame(100.0, frame);
        return source_.TakeEndOfStream();
    }));
    // Two seconds at 44100 frames a second are 88200 frames. A tenth of a second, 4410 frames, is
    // allowed either way.
    EXPECT_NEAR(static_cast<double>(sink.GetFrameCount()), 2.0 * 44100, 0.1 * 44100);
    EXPECT_NEAR(sink.GetPeak(), GeneratedVideoClip::kToneAmplitude, 0.1);
    EXPECT_EQ(sink.GetUnevenFrames(), 0u);
    ASSERT_FALSE(sink.GetRestarts().empty());
    // The sink is told the position where its audio begins, at the first start as well as after a
    // seek.
    EXPECT_EQ(sink.GetRestarts().front(), 0.0);
}

TEST_F(ThreadedMediaSourcePlayback, AFullSinkHoldsTheAudioBackAndASeekRestartsIt)
{
    RecordingAudioSink sink;
    sink.SetOpen(false);
    OpenClip(&sink);
    source_.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(sink.GetFrameCount(), 0u);
    // The sink took no audio and the test took no picture, so the source cannot have come to its
    // end.
    EXPECT_FALSE(source_.TakeEndOfStream());

    source_.Seek(1.0);
    // The first restart belongs to the open, the second to the seek. The sink may open only after
    // the second, or audio from before the target could be counted below.
    ASSERT_TRUE(WaitUntil([&] { return sink.GetRestarts().size() == 2; }));
    EXPECT_DOUBLE_EQ(sink.GetRestarts().back(), 1.0);
    sink.SetOpen(true);
    VideoFrame frame;
    ASSERT_TRUE(WaitUntil([&] {
        source_.TakeFrame(100.0, frame);
        return source_.TakeEndOfStream();
    }));
    // The second after the target, give or take an audio packet.
    EXPECT_NEAR(static_cast<double>(sink.GetFrameCount()), 44100, 0.1 * 44100);
}

TEST_F(ThreadedMediaSourcePlayback, ASeekPastTheLastPictureShowsTheLastPicture)
{
    OpenClip();
    VideoFrame frame;
    // Picture 0 has to be taken first, or it could satisfy the wait after the seek.
    ASSERT_TRUE(WaitUntil([&] { return source_.TakeFrame(100.0, frame); }));
    // The target is 3 seconds past the clip's end and the source is still paused, so one picture
    // is owed: the nearest there is.
    source_.Seek(5.0);
    ASSERT_TRUE(WaitUntil([&] { return source_.TakeFrame(100.0, frame); })) << source_.GetError();
    ExpectShowsPicture(frame, 49);
}
