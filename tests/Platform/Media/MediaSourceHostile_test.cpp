/*
 * Feeds a media source clips whose tail was cut off or overwritten, and checks that the run ends
 * in a known way: a refused open, the end of the stream or a failure, with an error text for the
 * first and the last. A case pairs a name with a function from sound bytes to damaged ones. The
 * test writes those bytes to a file named after the case, opens it as a local source and drains
 * frames until one of the ends shows.
 */
#include "Platform/Media/MediaSource.h"

#include "tests/support/MediaTestClips.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <random>

using Media::MediaOrigin;
using Media::MediaSource;
using Media::MediaSourceOptions;
using Media::VideoFrame;

namespace {

struct DamagedCase {
    const char* name;
    // The clip's bytes, damaged.
    std::string (*damage)(std::string clip);
};

void PrintTo(const DamagedCase& damaged, std::ostream* out)
{
    *out << damaged.name;
}

class ThreadedMediaSourceDamaged : public testing::TestWithParam<DamagedCase> {};

} // namespace

// Containers whose header is sound but whose data is not: they open, then
// play to their end or to an error, and never bring the process down.
TEST_P(ThreadedMediaSourceDamaged, PlaysToItsEndOrToAnError)
{
    const std::string bytes = GetParam().damage(MediaTestClips::Get().ClipBytes());
    const auto path = MediaTestClips::Get().Directory().WriteFile(std::string("damaged-") + GetParam().name, bytes);
    MediaSource source;
    MediaSourceOptions options;
    options.origin = MediaOrigin::Local;
    if (!source.Open(path.string(), options)) {
        EXPECT_NE(source.GetError(), "");
        return;
    }
    source.Play();
    VideoFrame frame;
    ASSERT_TRUE(WaitUntil([&] {
        // 100.0 lies past the end of the clip, so whatever has been decoded is due. The frames
        // must be drained here, because the end is not reported while the last picture still waits
        // to be taken.
        while (source.TakeFrame(100.0, frame)) {
            EXPECT_EQ(frame.pixels.size(), static_cast<size_t>(frame.width) * frame.height * 4);
        }
        return source.TakeEndOfStream() || source.HasFailed();
    }));
    if (source.HasFailed()) {
        EXPECT_NE(source.GetError(), "");
    }
    EXPECT_TRUE(source.Stop());
}

namespace {

std::vector<DamagedCase> DamagedCases()
{
    return {
        {"TruncatedData", [](std::string clip) { return clip.substr(0, clip.size() * 6 / 10); }},
        {"GarbageData",
            [](std::string clip) {
                // The index comes first: everything after the first third is data.
                std::mt19937 random(11);
                for (size_t i = clip.size() / 3; i < clip.size(); ++i)
                    clip[i] = static_cast<char>(random());
                return clip;
            }},
        {"ScatteredDamage",
            [](std::string clip) {
                std::mt19937 random(5);
                // A clip of 9000 bytes is hit at 3000, 3097, 3194 and so on, 62 bytes in all. The
                // fixed seed repeats the same damage on every run.
                for (size_t i = clip.size() / 3; i < clip.size(); i += 97)
                    clip[i] = static_cast<char>(random());
                return clip;
            }},
    };
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Containers, ThreadedMediaSourceDamaged, testing::ValuesIn(DamagedCases()),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });
