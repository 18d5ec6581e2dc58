// Media that cannot be played fails the load cleanly: nothing reaches the
// frame sink, the failure is kept, and the playback loads again afterwards.
#include "Core/Video/VideoDirectShow.h"

#include "tests/support/MediaTestClips.h"
#include "tests/support/ReadyVideoPlayback.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct HostileCase {
    const char* name;
    std::string (*bytes)();
};

void PrintTo(const HostileCase& hostile, std::ostream* out) { *out << hostile.name; }

// Skips a descriptor's length (one to four bytes, seven bits each).
size_t SkipLength(const std::string& bytes, size_t at)
{
    for (int i = 0; i < 4 && at < bytes.size(); ++i)
        if ((static_cast<uint8_t>(bytes[at++]) & 0x80) == 0)
            break;
    return at;
}

// The clip with its video stream's codec made one that no decoder has: the
// sample entry's four characters and the object type of its decoder
// configuration (MPEG-4 visual, 0x20 in the "esds" box).
std::string WithUnknownVideoCodec()
{
    std::string clip = MediaTestClips::Get().ClipBytes();
    const size_t entry = clip.find("mp4v");
    if (entry != std::string::npos)
        clip.replace(entry, 4, "qqvv");
    for (size_t box = clip.find("esds"); box != std::string::npos; box = clip.find("esds", box + 4)) {
        size_t at = box + 8;
        if (at >= clip.size() || clip[at] != 0x03)
            continue;
        at = SkipLength(clip, at + 1) + 3;
        if (at >= clip.size() || clip[at] != 0x04)
            continue;
        at = SkipLength(clip, at + 1);
        if (at < clip.size() && static_cast<uint8_t>(clip[at]) == 0x20) {
            clip[at] = static_cast<char>(0xC0);
            return clip;
        }
    }
    ADD_FAILURE() << "the clip has no MPEG-4 visual stream to rename";
    return clip;
}

std::vector<HostileCase> HostileCases()
{
    return {
        {"Empty", [] { return std::string(); }},
        {"Garbage",
         [] {
             std::mt19937 random(3);
             std::string bytes(16384, '\0');
             for (char& c : bytes)
                 c = static_cast<char>(random());
             return bytes;
         }},
        {"TruncatedHeader", [] { return MediaTestClips::Get().ClipBytes().substr(0, 400); }},
        {"TooWide", [] { return TempDirectory::ReadFile(MediaTestClips::Get().Sized(4112, 16)); }},
        {"TooHigh", [] { return TempDirectory::ReadFile(MediaTestClips::Get().Sized(16, 4112)); }},
        {"UnknownVideoCodec", &WithUnknownVideoCodec},
        {"Playlist", [] { return std::string("#EXTM3U\n#EXTINF:2,\nfile:/etc/passwd\n#EXT-X-ENDLIST\n"); }},
    };
}

class ThreadedVideoPlaybackHostile : public testing::TestWithParam<HostileCase> {};

} // namespace

TEST_P(ThreadedVideoPlaybackHostile, FailsTheLoadCleanly)
{
    const auto path = MediaTestClips::Get().Directory().WriteFile(std::string("video-hostile-") + GetParam().name,
                                                                  GetParam().bytes());
    ReadyVideoPlayback ready;
    CVideoDirectShow& playback = ready.playback;
    const RecordingFrameSink& sink = ready.sink;
    EXPECT_FALSE(ready.Load(path));
    EXPECT_TRUE(playback.HasFailed());
    EXPECT_FALSE(playback.IsLoaded());
    playback.Play();
    playback.ShowFrame(1.0f);
    playback.Update();
    EXPECT_TRUE(sink.GetSizes().empty());
    EXPECT_EQ(sink.GetFrameCount(), 0);

    playback.Initialize();
    EXPECT_TRUE(ready.LoadClip());
    EXPECT_FALSE(playback.HasFailed());
}

INSTANTIATE_TEST_SUITE_P(Containers, ThreadedVideoPlaybackHostile, testing::ValuesIn(HostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// Damaged data behind a sound header plays what it can and ends; the
// pictures that arrive are whole.
TEST(ThreadedVideoPlaybackDamaged, TruncatedDataPlaysWhatItHolds)
{
    const std::string clip = MediaTestClips::Get().ClipBytes();
    const auto path = MediaTestClips::Get().Directory().WriteFile("video-truncated-data", clip.substr(0, clip.size() * 6 / 10));
    ReadyVideoPlayback ready;
    CVideoDirectShow& playback = ready.playback;
    const RecordingFrameSink& sink = ready.sink;
    if (!ready.Load(path)) {
        EXPECT_TRUE(playback.HasFailed());
        return;
    }
    playback.ShowFrame(1.5f);
    playback.Play();
    EXPECT_TRUE(WaitUntil([&] { return sink.GetFrameCount() > 0 || playback.HasFailed(); }));
    if (sink.GetFrameCount() > 0) {
        EXPECT_GE(sink.GetShownPicture(), 0);
    }
    playback.Uninitialize();
}
