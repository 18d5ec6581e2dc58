// The interactive sample played through the player with input records, as
// a host feeds them: the box turns by itself, a click on it changes its
// paint and back, and the arrow keys slide the camera.
#include "Core/DOM/KeyNameTable.h"
#include "Core/Event/MouseInputRecord.h"
#include "samples/InteractiveSample.h"
#include "samples/SampleCatalog.h"
#include "tests/support/HeadlessPlayer.h"
#include "tests/support/InteractiveSampleChecks.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/TestKeyRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

int32_t KeyCodeNamed(const char16_t* name)
{
    const KeyNameRow* rows = KeyNameTable::Rows();
    for (size_t i = 0; i < KeyNameTable::kRowCount; ++i)
        if (std::u16string_view(rows[i].name) == name)
            return rows[i].code;
    throw std::runtime_error("no such key name");
}

constexpr SamplePoint kCentre{0.5f, 0.5f};

class InteractivePlayer : public HeadlessPlayer {
public:
    InteractivePlayer() : HeadlessPlayer(InteractiveEntry()) {}

    // The cursor over the window point, a frame for the hover, then a
    // press and a release.
    void ClickAt(const SamplePoint& point)
    {
        host.SetCursorPosition(static_cast<int32_t>(point.x * float(InteractiveEntry().width)),
                               static_cast<int32_t>(point.y * float(InteractiveEntry().height)));
        Frames(2);
        for (int32_t kind : {InputRecord::kLeftButtonDown, InputRecord::kLeftButtonUp}) {
            const MouseInputRecord record(kind, 0, 0);
            EXPECT_FALSE(player->ProcessInput(&record));
        }
    }
    void PressKey(int32_t code)
    {
        for (int32_t kind : {InputRecord::kKeyDown, InputRecord::kKeyUp}) {
            const TestKeyRecord record(kind, 0, code, false);
            EXPECT_FALSE(player->ProcessInput(&record));
        }
    }
};

TEST(PlayInteractive, TheBoxTurnsChangesPaintAtAClickAndTheArrowKeysSlideTheCamera)
{
    const SampleEntry& entry = InteractiveEntry();
    InteractivePlayer player;
    ASSERT_TRUE(player.IsReady());
    ASSERT_TRUE(player.Load("file://" + SamplePath(entry)));
    const Rgba background = ToRgba(entry.background);

    const PixelImage first = player.Frames(2);
    EXPECT_EQ(CheckSampleFrame(entry, first), "");
    EXPECT_TRUE(Grey(PixelAtSamplePoint(first, kCentre)));

    // onUpdate turns the box while nothing else happens.
    const PixelImage turned = player.Frames(6);
    EXPECT_GT(CountChangedPixels(first, turned), entry.width * entry.height / 200);

    // A click on the box paints it red; a second click paints it back.
    player.ClickAt(kCentre);
    const PixelImage clicked = player.Frames(2);
    EXPECT_TRUE(Reddened(PixelAtSamplePoint(clicked, kCentre)));
    player.ClickAt(kCentre);
    const PixelImage clickedAgain = player.Frames(2);
    EXPECT_TRUE(Grey(PixelAtSamplePoint(clickedAgain, kCentre)));

    // A click beside the box changes nothing of its paint.
    player.ClickAt({0.05f, 0.05f});
    EXPECT_TRUE(Grey(PixelAtSamplePoint(player.Frames(2), kCentre)));

    // Right slides the camera right: the box shows left of the centre.
    player.PressKey(KeyCodeNamed(u"right"));
    const PixelImage slid = player.Frames(2);
    const SamplePoint moved = BoxCentreAfterSlide(entry, InteractiveSample::kCameraStep);
    EXPECT_LT(ColourDistance(PixelAtSamplePoint(slid, kCentre), background), kSampleDrawnDistance);
    EXPECT_TRUE(Grey(PixelAtSamplePoint(slid, moved)));

    // Left twice: back through the centre and on to the other side.
    player.PressKey(KeyCodeNamed(u"left"));
    player.PressKey(KeyCodeNamed(u"left"));
    const PixelImage back = player.Frames(2);
    const SamplePoint mirrored = BoxCentreAfterSlide(entry, -InteractiveSample::kCameraStep);
    EXPECT_LT(ColourDistance(PixelAtSamplePoint(back, kCentre), background), kSampleDrawnDistance);
    EXPECT_TRUE(Grey(PixelAtSamplePoint(back, mirrored)));
    EXPECT_TRUE(player.host.FatalErrors().empty());
}

}  // namespace
