// A component's local time while assets drive it: whatever sets it (the
// frame's time step of the asset holding it, SetLocalTime called directly)
// is what GetLocalTime answers, through every change of the asset.
#include "Core/Component/AnimationTrack.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/AnimationTrackPublishable.h"
#include "Core/VirtualAssets/CVAnimationTrack.h"
#include "Core/VirtualAssets/CVLight.h"
#include "Core/VirtualAssets/LightPublishable.h"
#include "tests/support/MakeComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One frame's step of the asset's time node at a parent time.
std::vector<VTimeAspect*> Step(VAsset& asset, int32_t parentTime)
{
    std::vector<VTimeAspect*> collected;
    int32_t childTime = 0;
    asset.GetTimeAspect().StepFrame(parentTime, parentTime, childTime, true, collected);
    return collected;
}

class ComponentLocalTime : public testing::Test {
protected:
    AnimationTrackPublishable trackData;
    CVAnimationTrack first{trackData};
    CVAnimationTrack second{trackData};
    RefHolder<IAssetComponent> held{MakeComponent<CAnimationTrack>(kTypeAnimationTrack).release()};
    CAnimationTrack& track = *dynamic_cast<CAnimationTrack*>(held.Get());
};

TEST_F(ComponentLocalTime, TheDrivingAssetsStepAndDirectSetsAreReadBack)
{
    track.SetLocalTime(40);
    first.SetComponent(held, false);
    EXPECT_EQ(track.GetLocalTime(), 40) << "the time set before the asset took the component";
    const std::vector<VTimeAspect*> collected = Step(first, 250);
    EXPECT_EQ(track.GetLocalTime(), 250);
    ASSERT_EQ(collected.size(), 1u) << "a time-driven component's node is collected";
    EXPECT_EQ(collected[0], &first.GetTimeAspect());
    track.SetLocalTime(300);
    EXPECT_EQ(track.GetLocalTime(), 300);
    Step(first, 320);
    EXPECT_EQ(track.GetLocalTime(), 320);
}

TEST_F(ComponentLocalTime, TheTimeFollowsTheComponentFromAssetToAsset)
{
    first.SetComponent(held, false);
    Step(first, 100);
    // The second asset takes the component; the first still holds it.
    second.SetComponent(held, false);
    EXPECT_EQ(track.GetLocalTime(), 100);
    Step(second, 200);
    EXPECT_EQ(track.GetLocalTime(), 200);
    Step(first, 150);
    EXPECT_EQ(track.GetLocalTime(), 150) << "the last step to give a time wins, whichever asset took it";
    // The first lets go: the component keeps its time and is driven by
    // neither asset's cell any more.
    first.ReplaceComponent(nullptr, false);
    EXPECT_EQ(track.GetLocalTime(), 150);
    Step(second, 175);
    EXPECT_EQ(track.GetLocalTime(), 175);
    second.ReplaceComponent(nullptr, false);
    Step(second, 900);
    EXPECT_EQ(track.GetLocalTime(), 175);
    track.SetLocalTime(60);
    EXPECT_EQ(track.GetLocalTime(), 60);
}

TEST_F(ComponentLocalTime, AComponentOutlivingItsAssetKeepsItsTime)
{
    {
        LightPublishable lightData;
        CVLight light(lightData);
        RefHolder<IAssetComponent> lamp(MakeComponent<CAsset>(kTypeLight).release());
        light.SetComponent(lamp, false);
        EXPECT_TRUE(Step(light, 80).empty()) << "a component not driven by time is not collected";
        auto* asset = dynamic_cast<CAsset*>(lamp.Get());
        {
            CVAnimationTrack driver(trackData);
            driver.SetComponent(held, false);
            Step(driver, 500);
        }
        EXPECT_EQ(track.GetLocalTime(), 500);
        EXPECT_EQ(track.GetVirtualAsset(), nullptr);
        EXPECT_EQ(asset->GetLocalTime(), 80);
    }
    track.SetLocalTime(7);
    EXPECT_EQ(track.GetLocalTime(), 7);
}

} // namespace
