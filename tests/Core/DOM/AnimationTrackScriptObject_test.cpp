/*
 * Drives one animation track from script and checks both what the script reads back and where the
 * track moves its group. Each test builds its own TrackStage, whose constructor already runs a
 * frame at 1000 ms. FrameAt sets the frozen clock first and then runs a frame, so the scene
 * advances only to the times a test picks. Until a script changes the track's context, the track's
 * own time is the clock less 1000 ms. The timing tests take their expected positions from the key
 * curve itself, through TrackAt, and compare them with MoverAt as text.
 */
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Utf8.h"
#include "Core/Component/AnimationTrack.h"
#include "Core/Component/Group.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Node.h"
#include "Core/DOM/AnimationTrackScriptObject.h"
#include "Core/DOM/DOMManager.h"
#include "Core/VirtualAssets/AnimationTrackPublishable.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/VirtualAssets/VAssetMediator.h"
#include "tests/support/AssetScriptStage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The stage with a layer "Tracks" > group "Mover" > track "Slide", which
// moves Mover along x from -100 at 0 s to 100 at 2 s over its range of
// 0.5 s to 2 s; the presentation's clock frozen at 1 s.
class TrackStage : public AssetScriptStage {
public:
    TrackStage() : AssetScriptStage(BuiltInClassesWithStandIns())
    {
        CLayer& layer = scripted.builder.NewLayer(u"Tracks", LayerPlacement{});
        CGroup& mover = scripted.builder.AddGroup(layer, u"Mover", Vector3(0.0f, 0.0f, 0.0f));
        // Key times are given in milliseconds, while the start and end times set below are in
        // seconds.
        CAnimationTrack& slide =
            scripted.builder.AddTrack(mover, u"Slide", u"Position.x", {{0, -100.0f}, {2000, 100.0f}});
        auto& data = dynamic_cast<AnimationTrackPublishable&>(*slide.GetPublishable());
        data.SetStartTime(0.5f);
        data.SetEndTime(2.0f);
        scripted.builder.Stage(layer);
        // The time base starts with this frame, so a later FrameAt(1500) puts the track at 500 ms,
        // not at 1500.
        FrameAt(1000);
    }

    void FrameAt(int32_t milliseconds)
    {
        scripted.presentation.SetFrozenTime(milliseconds);
        Frame();
    }
    VAsset* MoverAsset() { return scripted.presentation.GetAssetMediator()->FindAssetByName(u"Mover"); }
    // Relies on the track being Mover's first child. That still holds after a script detaches and
    // attaches it again, as Mover has no other child.
    VAsset* SlideAsset() { return MoverAsset()->GetAssetChild(0); }
    CAnimationTrack& Slide() { return dynamic_cast<CAnimationTrack&>(ComponentOf(SlideAsset())); }
    // Mover's position as "x y", whole units.
    std::string MoverAt()
    {
        const Vector3& at = *dynamic_cast<CNode&>(ComponentOf(MoverAsset())).GetPosition();
        return Units(at.X()) + " " + Units(at.Y());
    }
    // The track's value at the time, whole units.
    std::string TrackAt(int32_t milliseconds)
    {
        // Asking the curve keeps the tests independent of how it interpolates between its two
        // keys.
        float value = 0.0f;
        EXPECT_TRUE(Slide().GetKeyCurve()->Evaluate(milliseconds, value));
        return Units(value);
    }
    // The cast drops the fraction toward zero, so -50.9 gives "-50". Expected and actual values
    // both pass through here and are cut alike.
    static std::string Units(float value) { return std::to_string(static_cast<int32_t>(value)); }
};

TEST(AnimationTrackScriptObjectTest, PropertiesShowTheTrackAndOnlyPropertyTakesAssignments)
{
    TrackStage stage;
    // The rows run in order on one stage and share the variable t, so an assignment in one row is
    // still in force in the next. Assigning to the read-only properties raises no error; the old
    // values are simply read back.
    ExpectScriptletValues(
        stage, {
                   {u"var t = scene.Tracks.Mover.Slide; t.numKeys", "1"},
                   {u"t.startTime + ' ' + t.endTime + ' ' + t.property", "0.5 2 Position.x"},
                   {u"t.numKeys = 4; t.startTime = 9; t.endTime = 9; [t.numKeys, t.startTime, t.endTime].join()",
                    "1,0.5,2"},
                   {u"t.property = 'Position.y'; t.property", "Position.y"},
                   {u"t.property = 12; t.property", "12"},
                   {u"t.property = 'Position.y'; scene.Tracks.Mover.tracks.Slide === t", "true"},
                   {u"typeof AnimationTrack + ' ' + typeof Behavior", "object function"},
                   {u"try { new AnimationTrack(); 'made'; } catch (e) { e instanceof TypeError; }", "true"},
                   {u"AnimationTrack.numKeys", "error: General Script Error"},
                   {u"Object.getPrototypeOf(t).property", "error: General Script Error"},
               });
    // The last assignment in the rows above was 'Position.y', after the number 12 had been taken
    // as text. The component must hold it too, not just the script object.
    EXPECT_EQ(Utf16ToUtf8Lossy(stage.Slide().GetPropertyName().View()), "Position.y");
}

TEST(AnimationTrackScriptObjectTest, TheKeyMethodsTakeAnyArgumentsAndChangeNothing)
{
    TrackStage stage;
    EXPECT_EQ(stage.Value(u"var t = scene.Tracks.Mover.Slide; var names = ['scale', 'stepTo', 'add', 'insert',"
                          u"'remove', 'timeRange', 'shiftTime', 'setLooing', 'get'];"
                          u"names.map(function (n) { return n + t[n].length; }).join()"),
              "scale1,stepTo2,add1,insert1,remove2,timeRange2,shiftTime1,setLooing1,get2");
    // Each method is called with none, one and five arguments, whatever its declared length. The
    // names array comes from the script before.
    EXPECT_EQ(stage.Value(u"names.every(function (n) { return t[n]() === undefined && t[n](3) === undefined &&"
                          u"  t[n](1, 2, 3, 4, 5) === undefined; })"),
              "true");
    // The curve has two keys although numKeys reads 1 in script, so the count is checked on the
    // component as well.
    EXPECT_EQ(stage.Slide().GetKeyCurve()->GetKeyCount(), 2);
    EXPECT_EQ(stage.Value(u"t.numKeys + ' ' + t.property + ' ' + t.endTime"), "1 Position.x 2");
    stage.FrameAt(2000);
    // The track stands at 1000 ms here, halfway between its keys at -100 and 100, which gives 0.
    EXPECT_EQ(stage.MoverAt(), "0 0");
}

TEST(AnimationTrackScriptObjectTest, AScriptDrivesTheTrackThroughItsTimeContext)
{
    TrackStage stage;
    // The track follows the root's time base, which started at 1 s.
    stage.FrameAt(1500);
    EXPECT_EQ(stage.MoverAt(), stage.TrackAt(500) + " 0");
    // Paused and set to 1.5 s, the track has to show its value at 1500 ms in the next frame, where
    // the running clock would have given 600.
    EXPECT_EQ(stage.Run("var time = scene.Tracks.Mover.Slide.context; time.pause(); time.contextTime = 1.5;"), Lines{});
    stage.FrameAt(1600);
    EXPECT_EQ(stage.MoverAt(), stage.TrackAt(1500) + " 0");
    stage.FrameAt(2600);
    EXPECT_EQ(stage.MoverAt(), stage.TrackAt(1500) + " 0") << "paused";
    EXPECT_EQ(stage.Run("time.contextTime = 0.25; time.play();"), Lines{});
    stage.FrameAt(2700);
    // The clock was at 2600 when the script set 0.25 s and played, yet the track is at 250 ms in
    // this frame, not 350: time runs on from the first frame after play. The value is also the
    // curve's own there, although 250 ms lies before the start time of 0.5 s.
    EXPECT_EQ(stage.MoverAt(), stage.TrackAt(250) + " 0");
    stage.FrameAt(3200);
    EXPECT_EQ(stage.MoverAt(), stage.TrackAt(750) + " 0");
}

TEST(AnimationTrackScriptObjectTest, ANewPropertyTakesEffectWhenTheTrackIsAttachedAgain)
{
    TrackStage stage;
    stage.FrameAt(1500);
    EXPECT_EQ(stage.Run("var m = scene.Tracks.Mover; var t = m.Slide; t.property = 'Position.y';"), Lines{});
    stage.FrameAt(2500);
    // Kept for both checks: x must stay at this value once the track has moved over to y.
    const std::string x = stage.TrackAt(1500);
    EXPECT_EQ(stage.MoverAt(), x + " 0") << "still bound to x";
    EXPECT_EQ(stage.Run("m.detach(t); m.attach(t);"), Lines{});
    stage.FrameAt(2750);
    // Attaching again does not restart the track's time: 2750 less 1000 gives 1750 ms, now applied
    // to y.
    EXPECT_EQ(stage.MoverAt(), x + " " + stage.TrackAt(1750));
}

TEST(AnimationTrackScriptObjectTest, BindingRefusesAComponentOfAnotherType)
{
    TrackStage stage;
    // The cast gives null if the asset's script object is of another class, so the assertion below
    // must come before the first use.
    auto* track =
        dynamic_cast<AnimationTrackScriptObject*>(stage.scripted.World().ReachScriptObject(stage.SlideAsset()));
    ASSERT_NE(track, nullptr);
    EXPECT_THROW(track->SetVirtualAsset(stage.MoverAsset()), CQVExceptionClass);
    // Bound to nothing rather than to a component of another type.
    EXPECT_EQ(track->GetVirtualAsset(), nullptr);
}

}  // namespace
