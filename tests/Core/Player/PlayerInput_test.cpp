/*
 * Feeds mouse records and script text to a headless player and checks the message filter's targets
 * and the script's result buffer. A hover is found by stepping frames after the host's cursor has
 * moved, and a press then captures the model hovered at that time. The filter may change after the
 * input call has returned, so the tests wait for the captured target.
 */
#include "Core/Event/MouseInputRecord.h"
#include "Core/Presentation/Presentation.h"
#include "tests/support/HeadlessPlayer.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests share the catalogue's first entry, so the catalogue must not be empty.
const SampleEntry& Sample()
{
    return SampleCatalog().front();
}

class InputPlayer : public HeadlessPlayer {
public:
    InputPlayer() : HeadlessPlayer(Sample()) {}
    ::testing::AssertionResult LoadSample()
    {
        auto loaded = Load("file://" + SamplePath(Sample()));
        if (loaded)
            Frames(2);
        return loaded;
    }
    const PlayerMessageFilter& Filter() const { return AsPlayer(player)->GetMessageFilter(); }
    // Puts the cursor at the window point and steps a frame for the hit
    // test and another for the hover that follows it.
    IAssetComponent* HoverAt(int32_t x, int32_t y)
    {
        host.SetCursorPosition(x, y);
        Frames(2);
        return Filter().GetHoverTarget();
    }
    void Input(int32_t kind)
    {
        const MouseInputRecord record(kind, 0, 0);
        // ProcessInput answers true for a failure, as the test with a null record shows, so false
        // is the good answer here.
        EXPECT_FALSE(player->ProcessInput(&record));
    }
};

// Client mode picks every model, with or without mouse handlers.
struct ClientModeWhileAlive {
    explicit ClientModeWhileAlive(IPlayer& player) : player(player) { player.SetClientMode(0x40); }
    // Runs on an early return from a failed assertion too. The object has to be declared after the
    // player's owner, so that it is destroyed while the player still exists.
    ~ClientModeWhileAlive() { player.SetClientMode(0); }
    IPlayer& player;
};

TEST(PlayerInputTest, APressOnADrawnModelCapturesItUntilTheNextPress)
{
    InputPlayer loaded;
    ClientModeWhileAlive clientMode(*loaded.player);
    ASSERT_TRUE(loaded.LoadSample());
    const SampleEntry& sample = Sample();
    ASSERT_FALSE(sample.drawnPoints.empty());
    IAssetComponent* model = nullptr;
    for (const SamplePoint& point : sample.drawnPoints) {
        // Drawn points are fractions of the picture: 0.25 at a width of 400 is pixel 100. The cast
        // drops what is left of a pixel.
        model = loaded.HoverAt(int32_t(point.x * float(sample.width)), int32_t(point.y * float(sample.height)));
        if (model)
            break;
    }
    ASSERT_NE(model, nullptr) << "no drawn point hovers a model";
    loaded.Input(InputRecord::kLeftButtonDown);
    ASSERT_TRUE(WaitUntil([&] { return loaded.Filter().GetPressedTarget() == model; }));

    // Over the background corner nothing is hovered; the capture stays.
    EXPECT_EQ(loaded.HoverAt(0, 0), nullptr);
    loaded.Input(InputRecord::kLeftButtonUp);
    loaded.Frames(1);
    EXPECT_EQ(loaded.Filter().GetPressedTarget(), model);

    // Leaving the window clears the hover; a restart clears the capture.
    EXPECT_EQ(loaded.HoverAt(-5, -5), nullptr);
    EXPECT_TRUE(loaded.player->Restart());
    ASSERT_TRUE(WaitUntil([&] { return loaded.Filter().GetPressedTarget() == nullptr; }));
}

TEST(PlayerInputTest, ExecuteScriptWritesTheResultWithinTheBuffer)
{
    InputPlayer loaded;
    // Filled without a terminator, so reading it back as a string relies on the call having
    // written one, even for an empty result.
    char16_t buffer[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    // Before a presentation: an empty result.
    EXPECT_TRUE(loaded.player->ExecuteScript(u"6 * 7", 8, buffer));
    EXPECT_EQ(std::u16string(buffer), u"");
    ASSERT_TRUE(loaded.LoadSample());
    EXPECT_TRUE(loaded.player->ExecuteScript(u"6 * 7", 8, buffer));
    EXPECT_EQ(std::u16string(buffer), u"42");
    EXPECT_TRUE(loaded.player->ExecuteScript(u"'abcdefghij'", 8, buffer));
    // Of the ten characters seven fit, as the eighth place goes to the terminator.
    EXPECT_EQ(std::u16string(buffer), u"abcdefg");
    // With a size of 0 not even a terminator may be written, so this mark has to survive.
    buffer[0] = u'q';
    EXPECT_TRUE(loaded.player->ExecuteScript(u"1", 0, buffer));
    EXPECT_EQ(buffer[0], u'q');
}

TEST(PlayerInputTest, ANullRecordIsReportedAsAFailure)
{
    InputPlayer loaded;
    EXPECT_TRUE(loaded.player->ProcessInput(nullptr));
    EXPECT_EQ(loaded.player->GetState(), IPlayer::kStateFailed);
}
} // namespace
