/*
 * Checks what MediaInput opens and what it refuses. One clip is opened by path and from memory,
 * then reached through many URL forms under each MediaOrigin, and damaged, oversized or playlist
 * content is fed in both ways. OpenError turns a MediaError into its text, so the parameterized
 * tests only compare against an empty string. The clips and the files written beside them come
 * from the shared MediaTestClips object.
 */
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaInput.h"

#include "tests/support/MediaTestClips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <random>

using Media::MediaError;
using Media::MediaInput;
using Media::MediaOrigin;

namespace {

// Each three bytes become four digits of six bits, so "Man" gives "TWFu". One byte left over gives
// two digits and "==" ("M" is "TQ=="), two give three digits and "=" ("Ma" is "TWE="). The uint8_t
// casts keep bytes above 127 from being sign-extended into the neighbouring bits.
std::string Base64(const std::string& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            text += digits[(v >> shift) & 63];
    }
    if (i < bytes.size()) {
        uint32_t v = uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= uint8_t(bytes[i + 1]) << 8;
        text += digits[(v >> 18) & 63];
        text += digits[(v >> 12) & 63];
        text += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

// The error text, or "" when the input opened.
std::string OpenError(const std::string& url, MediaOrigin origin)
{
    // The input is built on this flag, so the flag is declared first and outlives it; it stays
    // false throughout.
    std::atomic<bool> stop{false};
    MediaInput input(stop);
    try {
        input.OpenUrl(url, origin);
    } catch (const MediaError& failure) {
        return failure.what();
    }
    return "";
}

std::string ClipPath()
{
    return MediaTestClips::Get().Clip().string();
}

} // namespace

TEST(MediaInput, ProbesTheSizeDurationAndStreamsOfAClip)
{
    std::atomic<bool> stop{false};
    MediaInput input(stop);
    input.OpenUrl(ClipPath(), MediaOrigin::Local);
    EXPECT_EQ(input.GetWidth(), 160);
    EXPECT_EQ(input.GetHeight(), 120);
    EXPECT_NEAR(input.GetDurationSeconds(), 2.0, 0.1);
    EXPECT_NE(input.GetVideoStream(), nullptr);
    EXPECT_NE(input.GetAudioStream(), nullptr);
}

TEST(MediaInput, OpensTheSameClipFromMemory)
{
    // The bytes are kept in a local declared before the input, so the pointer passed to OpenBytes
    // stays valid for the input's whole life.
    const std::string bytes = MediaTestClips::Get().ClipBytes();
    std::atomic<bool> stop{false};
    MediaInput input(stop);
    input.OpenBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(input.GetWidth(), 160);
    EXPECT_EQ(input.GetHeight(), 120);
}

struct ReachCase {
    const char* name;
    std::string url;
    MediaOrigin origin;
    bool opens;
};

void PrintTo(const ReachCase& reach, std::ostream* out)
{
    *out << reach.name;
}

class MediaInputReach : public testing::TestWithParam<ReachCase> {};

// A refusal has to arrive as a MediaError with a text. Any other exception type passes through
// OpenError and fails the test.
TEST_P(MediaInputReach, OpensOnlyWhatTheOriginAllows)
{
    const ReachCase& reach = GetParam();
    const std::string error = OpenError(reach.url, reach.origin);
    if (reach.opens) {
        EXPECT_EQ(error, "") << reach.url;
    } else {
        EXPECT_NE(error, "") << reach.url;
    }
}

std::vector<ReachCase> ReachCases()
{
    // The concat, subfile and data URLs wrap the very clip that opens by its plain path. The media
    // itself is therefore sound, and a refusal comes from how it is reached.
    const std::string path = ClipPath();
    const std::string concatScript = MediaTestClips::Get().Directory().WriteFile(
        "list.ffconcat", "ffconcat version 1.0\nfile '" + MediaTestClips::Get().Clip().filename().string() + "'\n").string();
    const std::string data = "data:video/mp4;base64," + Base64(MediaTestClips::Get().ClipBytes());
    const std::string subfile = "subfile,,start,0,end,0,,:" + path;
    const std::string concat = "concat:" + path + "|" + path;
    return {
        {"LocalPath", path, MediaOrigin::Local, true},
        {"LocalFileUrl", "file:" + path, MediaOrigin::Local, true},
        {"NetworkPath", path, MediaOrigin::Network, false},
        {"NetworkFileUrl", "file:" + path, MediaOrigin::Network, false},
        {"NetworkConcat", concat, MediaOrigin::Network, false},
        {"LocalConcat", concat, MediaOrigin::Local, false},
        {"NetworkSubfile", subfile, MediaOrigin::Network, false},
        {"LocalSubfile", subfile, MediaOrigin::Local, false},
        {"NetworkData", data, MediaOrigin::Network, false},
        {"LocalData", data, MediaOrigin::Local, false},
        {"LocalConcatScript", concatScript, MediaOrigin::Local, false},
        {"LocalPipe", "pipe:0", MediaOrigin::Local, false},
        // The capture origin reads a device through v4l2 and nothing else.
        {"CaptureOfAMediaFile", path, MediaOrigin::CaptureDevice, false},
        {"CaptureOfAFileUrl", "file:" + path, MediaOrigin::CaptureDevice, false},
        {"CaptureOfConcat", concat, MediaOrigin::CaptureDevice, false},
        {"CaptureOfANonVideoDevice", "/dev/null", MediaOrigin::CaptureDevice, false},
    };
}

// GoogleTest calls ReachCases while it registers the tests, before any of them runs, so the clip
// must be obtainable by then. The case names become part of the test names and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Origins, MediaInputReach, testing::ValuesIn(ReachCases()),
    [](const testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

// The device demuxers come from a library loaded only for a capture: a file
// that is no camera is refused by the device's demuxer, not for want of one.
TEST(MediaInputCapture, TheDeviceDemuxerIsLoadedForACapture)
{
    const std::string error = OpenError("/dev/null", MediaOrigin::CaptureDevice);
    EXPECT_NE(error, "");
    // Having an error is not enough: one that says "not available" would mean the demuxer was
    // missing, not that it had looked at /dev/null and refused it.
    EXPECT_EQ(error.find("not available"), std::string::npos) << error;
}

struct HostileCase {
    const char* name;
    // A function instead of the bytes themselves, so that a case's clip is fetched or made when
    // its test runs and not at registration.
    std::string (*bytes)();
};

void PrintTo(const HostileCase& hostile, std::ostream* out)
{
    *out << hostile.name;
}

class MediaInputHostile : public testing::TestWithParam<HostileCase> {};

// The same bytes must be refused from a file and from memory, so neither way in can skip a check
// the other makes.
TEST_P(MediaInputHostile, RefusesTheContainerCleanly)
{
    const std::string bytes = GetParam().bytes();
    const auto path = MediaTestClips::Get().Directory().WriteFile(std::string("hostile-") + GetParam().name, bytes);
    EXPECT_NE(OpenError(path.string(), MediaOrigin::Local), "");

    std::atomic<bool> stop{false};
    // OpenError used up an input of its own, so the bytes in memory meet a fresh one with no state
    // left from the failed open.
    MediaInput fromMemory(stop);
    EXPECT_THROW(fromMemory.OpenBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), MediaError);
}

std::vector<HostileCase> HostileCases()
{
    return {
        {"Empty", [] { return std::string(); }},
        {"Garbage",
            [] {
                // The fixed seed gives the same 8192 bytes on every run, so a failure can be
                // repeated.
                std::mt19937 random(7);
                std::string bytes(8192, '\0');
                for (char& c : bytes)
                    c = static_cast<char>(random());
                return bytes;
            }},
        {"TruncatedHeader", [] { return MediaTestClips::Get().ClipBytes().substr(0, 300); }},
        {"TooWide", [] { return TempDirectory::ReadFile(MediaTestClips::Get().Sized(4112, 16)); }},
        {"TooHigh", [] { return TempDirectory::ReadFile(MediaTestClips::Get().Sized(16, 4112)); }},
        {"HeaderOnlyOfAContainerThatNamesOtherFiles",
            [] { return std::string("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2,\nfile:/etc/passwd\n#EXT-X-ENDLIST\n"); }},
    };
}

INSTANTIATE_TEST_SUITE_P(Containers, MediaInputHostile, testing::ValuesIn(HostileCases()),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// Together with the TooWide case this brackets the width limit: 4096 opens and 4112, sixteen
// pixels more, is refused. The height is tried only above the limit, in TooHigh.
TEST(MediaInput, AcceptsAVideoExactlyAtTheSizeCap)
{
    EXPECT_EQ(OpenError(MediaTestClips::Get().Sized(4096, 16).string(), MediaOrigin::Local), "");
}
