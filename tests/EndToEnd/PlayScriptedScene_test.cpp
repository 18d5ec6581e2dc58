// The scripted-scene sample played through the player: its behavior holds
// the scene's time context with the ball on the left, then moves the time
// to the end (the ball is drawn on the right) and turns the background red
// through the scene's colour object.
#include "samples/SampleCatalog.h"
#include "tests/support/HeadlessPlayer.h"
#include "tests/support/SampleFrameChecks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const SampleEntry& ScriptedScene()
{
    for (const SampleEntry& entry : SampleCatalog())
        if (std::strcmp(entry.fileName, "scripted-scene.qx") == 0)
            return entry;
    throw std::runtime_error("the catalog has no scripted scene");
}

constexpr SamplePoint kLeft{0.32f, 0.5f};
constexpr SamplePoint kRight{0.68f, 0.5f};
// What the script makes of the background: 200, 40, 40.
constexpr Rgba kRed{200, 40, 40, 255};

std::string CheckCorners(const PixelImage& image, const Rgba& colour)
{
    const int32_t right = image.width - kSampleCornerSide;
    const int32_t top = image.height - kSampleCornerSide;
    std::string wrong;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{right, 0}, std::pair{0, top}, std::pair{right, top}})
        wrong += CheckRegion(image, x, y, kSampleCornerSide, kSampleCornerSide, colour, 3);
    return wrong;
}

bool Drawn(const PixelImage& image, const SamplePoint& point, const Rgba& background)
{
    return ColourDistance(PixelAtSamplePoint(image, point), background) > kSampleDrawnDistance;
}

TEST(PlayScriptedScene, TheBehaviorHoldsTheBallThenMovesItAndTurnsTheBackgroundRed)
{
    const SampleEntry& entry = ScriptedScene();
    HeadlessPlayer player(entry);
    ASSERT_TRUE(player.IsReady());
    ASSERT_TRUE(player.Load("file://" + SamplePath(entry)));
    const Rgba blue = ToRgba(entry.background);

    const PixelImage held = player.Frames(2);
    EXPECT_EQ(CheckCorners(held, blue), "");
    EXPECT_TRUE(Drawn(held, kLeft, blue));
    EXPECT_FALSE(Drawn(held, kRight, blue));

    // The scene's time stands still: nothing moves.
    const PixelImage stillHeld = player.Frames(4);
    EXPECT_EQ(CountChangedPixels(held, stillHeld), 0);

    // The eighth frame moves the time to the end and recolours the scene.
    const PixelImage moved = player.Frames(4);
    EXPECT_EQ(CheckCorners(moved, kRed), "");
    EXPECT_FALSE(Drawn(moved, kLeft, kRed));
    EXPECT_TRUE(Drawn(moved, kRight, kRed));
    EXPECT_TRUE(player.host.FatalErrors().empty());
}

}  // namespace
