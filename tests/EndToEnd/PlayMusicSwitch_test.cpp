// The music-switch sample played through the player with input records, as
// a host feeds them: a click on the box starts the music, the next stops
// it, and a click beside the box changes nothing.
#include "Core/Component/Music.h"
#include "Core/Event/MouseInputRecord.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/VirtualAssets/VAssetMediator.h"
#include "samples/SampleCatalog.h"
#include "tests/support/HeadlessPlayer.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

const SampleEntry& MusicSwitch()
{
    for (const SampleEntry& entry : SampleCatalog())
        if (std::strcmp(entry.fileName, "music-switch.qx") == 0)
            return entry;
    throw std::runtime_error("the catalog has no music-switch sample");
}

class MusicSwitchPlayer : public HeadlessPlayer {
public:
    MusicSwitchPlayer() : HeadlessPlayer(MusicSwitch()) {}

    // The cursor over the window point, a frame for the hover, then a press
    // and a release, then a frame for the behavior's call to take effect.
    void ClickAt(const SamplePoint& point)
    {
        host.SetCursorPosition(static_cast<int32_t>(point.x * float(MusicSwitch().width)),
                               static_cast<int32_t>(point.y * float(MusicSwitch().height)));
        Frames(2);
        for (int32_t kind : {InputRecord::kLeftButtonDown, InputRecord::kLeftButtonUp}) {
            const MouseInputRecord record(kind, 0, 0);
            EXPECT_FALSE(player->ProcessInput(&record));
        }
        Frames(2);
    }

    CMusic* Tune()
    {
        CPresentationManager* manager = nullptr;
        player->GetPresentationManager(&manager);
        CPresentation* presentation = manager ? manager->GetActivePresentation() : nullptr;
        VAsset* asset = presentation ? presentation->GetAssetMediator()->FindAssetByName(u"Tune") : nullptr;
        return asset ? dynamic_cast<CMusic*>(asset->GetComponent()) : nullptr;
    }
};

TEST(PlayMusicSwitch, AClickOnTheBoxStartsTheMusicAndTheNextStopsIt)
{
    MusicSwitchPlayer player;
    ASSERT_TRUE(player.IsReady());
    ASSERT_TRUE(player.Load("file://" + SamplePath(MusicSwitch())));
    player.Frames(2);
    ASSERT_NE(player.Tune(), nullptr);
    EXPECT_EQ(player.Tune()->GetPlayState(), CMusic::kStopped);

    player.ClickAt({0.5f, 0.5f});
    EXPECT_EQ(player.Tune()->GetPlayState(), CMusic::kPlaying);
    // The music the samples' build writes beside the file streams in.
    EXPECT_TRUE(WaitUntil([&] {
        player.Frames(1);
        return player.Tune()->IsConnected() && player.Tune()->IsBuffered();
    }));
    player.ClickAt({0.05f, 0.05f});
    EXPECT_EQ(player.Tune()->GetPlayState(), CMusic::kPlaying);
    player.ClickAt({0.5f, 0.5f});
    EXPECT_EQ(player.Tune()->GetPlayState(), CMusic::kStopped);
    EXPECT_TRUE(player.host.FatalErrors().empty());
}

}  // namespace
