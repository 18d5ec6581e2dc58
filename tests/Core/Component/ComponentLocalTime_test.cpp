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

#include <memory>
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
    void SetUp() override { ASSERT_NE(held.Get(), nullptr); }

    // Made as a track (checked in SetUp), so the cast holds.
    CAnimationTrack& Track() { return static_cast<CAnimationTrack&>(*held.Get()); }

    RefHolder<IAssetComponent> held{MakeComponent<CAnimationTrack>(kTypeAnimationTrack).release()};
};

TEST_F(ComponentLocalTime, TheDrivingAssetsStepAndDirectSetsAreReadBack)
{
    Track().SetLocalTime(40);
    first.SetComponent(held, false);
    EXPECT_EQ(Track().GetLocalTime(), 40) << "the time set before the asset took the component";
    const std::vector<VTimeAspect*> collected = Step(first, 250);
    EXPECT_EQ(Track().GetLocalTime(), 250);
    ASSERT_EQ(collected.size(), 1u) << "a time-driven component's node is collected";
    EXPECT_EQ(collected[0], &first.GetTimeAspect());
    Track().SetLocalTime(300);
    EXPECT_EQ(Track().GetLocalTime(), 300);
    Step(first, 320);
    EXPECT_EQ(Track().GetLocalTime(), 320);
}

TEST_F(ComponentLocalTime, TheTimeFollowsTheComponentFromAssetToAsset)
{
    first.SetComponent(held, false);
    Step(first, 100);
    // The second asset takes the component; the first still holds it.
    second.SetComponent(held, false);
    EXPECT_EQ(Track().GetLocalTime(), 100);
    Step(second, 200);
    EXPECT_EQ(Track().GetLocalTime(), 200);
    Step(first, 150);
    EXPECT_EQ(Track().GetLocalTime(), 150) << "the last step to give a time wins, whichever asset took it";
    // The first lets go: the component keeps its time and is driven by
    // neither asset's cell any more.
    first.ReplaceComponent(nullptr, false);
    EXPECT_EQ(Track().GetLocalTime(), 150);
    Step(second, 175);
    EXPECT_EQ(Track().GetLocalTime(), 175);
    second.ReplaceComponent(nullptr, false);
    Step(second, 900);
    EXPECT_EQ(Track().GetLocalTime(), 175);
    Track().SetLocalTime(60);
    EXPECT_EQ(Track().GetLocalTime(), 60);
}

TEST_F(ComponentLocalTime, AComponentOutlivingItsAssetKeepsItsTime)
{
    {
        LightPublishable lightData;
        CVLight light(lightData);
        std::unique_ptr<CAsset> made = MakeComponent<CAsset>(kTypeLight);
        ASSERT_NE(made, nullptr);
        CAsset& lampComponent = *made;
        RefHolder<IAssetComponent> lamp(made.release());
        light.SetComponent(lamp, false);
        EXPECT_TRUE(Step(light, 80).empty()) << "a component not driven by time is not collected";
        {
            CVAnimationTrack driver(trackData);
            driver.SetComponent(held, false);
            Step(driver, 500);
        }
        EXPECT_EQ(Track().GetLocalTime(), 500);
        EXPECT_EQ(Track().GetVirtualAsset(), nullptr);
        EXPECT_EQ(lampComponent.GetLocalTime(), 80);
    }
    Track().SetLocalTime(7);
    EXPECT_EQ(Track().GetLocalTime(), 7);
}

} // namespace
