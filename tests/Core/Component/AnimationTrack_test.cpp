/*
 * Checks how an animation track writes the value of its key curve into a named property of its
 * parent. Attaching the track resolves the property name into a binding, and ApplyTime evaluates
 * the curve and writes through that binding, so a name set later has no effect until the track is
 * attached again. Drive runs this whole sequence with a constant curve, and the tests then read
 * the light or the behavior. Names that lead to no number give no binding and one notice to the
 * author, except an empty name. The last tests set CopyFrom, which shares the curve, against the
 * copy constructor, which does not.
 */
#include "Core/Component/AnimationTrack.h"

#include "Core/Component/Behavior.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/AnimationTrackPublishable.h"
#include "Core/VirtualAssets/LightPublishable.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/RecordingAuthorNotices.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class AnimationTrackTest : public testing::Test {
protected:
    void SetUp() override
    {
        light = MakeComponent<CAsset>(kTypeLight);
        behavior = MakeComponent<CBehavior>(kTypeBehavior);
        track = MakeComponent<CAnimationTrack>(kTypeAnimationTrack);
        ASSERT_TRUE(light && behavior && track);
    }
    void TearDown() override
    {
        // The parent is told to let go of the track while both still exist, as the fixture's
        // members are destroyed right after this.
        if (track->GetParent())
            track->GetParent()->RemoveChild(track.get());
    }

    LightPublishable& LightData() { return *dynamic_cast<LightPublishable*>(light->GetPublishable()); }

    // A flat curve of the value, bound under the parent.
    void Drive(CAsset& parent, const char16_t* property, float value)
    {
        // Binding happens on attachment, so the track has to leave its old parent first, even when
        // the next parent is the same one.
        if (track->GetParent())
            track->GetParent()->RemoveChild(track.get());
        *track->GetKeyCurve() = CKeyCurve();
        // The key is created here and handed to the curve; the test keeps no hold on it and never
        // deletes it.
        auto* key = new CAnimationKey;
        key->SetValue(value);
        track->GetKeyCurve()->InsertKey(key);
        // Must come before AddChild, which is when the name is looked up.
        track->SetPropertyName(WideString(property));
        parent.AddChild(track.get());
        track->ApplyTime();
    }

    void AddBehaviorParameter(const char16_t* name, int32_t type, const char16_t* text)
    {
        // The type is set before the text, because the text is written in that type's form: "0 0 0
        // 255" for a color, "a,b;0" for a list and its selected index. Using a name again replaces
        // the parameter.
        CBVSParam parameter;
        parameter.SetName(WideString(name));
        parameter.SetType(type);
        parameter.SetValueFromText(WideString(text));
        behavior->AddParameter(WideString(name), parameter);
    }
    const CBVSParam& BehaviorParameter(const char16_t* name)
    {
        // Uses at(), which throws for an unknown name, so a mistyped name fails the test instead
        // of reading an empty parameter.
        return behavior->GetPublishable()->GetParameters().at(WideString(name));
    }

    std::unique_ptr<CAsset> light;
    std::unique_ptr<CBehavior> behavior;
    std::unique_ptr<CAnimationTrack> track;
};

TEST_F(AnimationTrackTest, DrivesAttributesOfItsParent)
{
    Drive(*light, u"Position.x", 12.5f);
    EXPECT_FLOAT_EQ(LightData().GetPosition()->X(), 12.5f);
    EXPECT_FLOAT_EQ(LightData().GetPosition()->Y(), 0.0f);

    // Curves hold rotation in degrees while the light stores radians: 90 becomes half of pi.
    Drive(*light, u"Rotation.y", 90.0f);
    EXPECT_NEAR(LightData().GetRotation()->Y(), 1.5707963f, 1e-6f);

    // Color parts are cut to whole numbers, so 127.9 gives 127 and not 128.
    Drive(*light, u"Diffuse.g", 127.9f);
    EXPECT_EQ(LightData().GetDiffuse()->GetGInt(), 127);

    Drive(*light, u"range", 250.0f);
    EXPECT_FLOAT_EQ(LightData().GetRange(), 250.0f);

    // Whole-number attributes follow another rule than colors: 2.5 gives 3, where cutting would
    // give 2, and -1.7 gives -1, where rounding to the nearest would give -2.
    for (const float value : {2.5f, -1.7f}) {
        Drive(*light, u"Source", value);
        EXPECT_EQ(LightData().GetSource(), value > 0 ? 3 : -1);
    }
}

TEST_F(AnimationTrackTest, ComponentLettersAreCaseSensitiveAndUnknownNamesBindNothing)
{
    // Each name fails in its own way: a component letter in the wrong case, a vector without a
    // component, an unknown attribute, no name, and an attribute that is not a number.
    for (const char16_t* property : {u"position.X", u"Position", u"Nothing.x", u"", u"Active"}) {
        Drive(*light, property, 5.0f);
        EXPECT_EQ(track->GetBinding(), nullptr);
        EXPECT_FLOAT_EQ(LightData().GetPosition()->X(), 0.0f);
    }
    // Evaluating an empty curve changes nothing either.
    CAnimationTrack empty;
    // This track has no parent and no keys, so ApplyTime has neither a value nor a target and must
    // simply return.
    empty.Initialize(kTestPlayerId, kTestPresentationId);
    empty.ApplyTime();
}

// A track that drives nothing is an author's mistake, told once per
// binding with the names that find it; one still being made is not.
TEST_F(AnimationTrackTest, ATrackThatDrivesNothingIsToldAsTheAuthorsMistake)
{
    light->SetName(u"Sun");
    behavior->SetName(u"Mover");
    track->SetName(u"Turn");
    AddBehaviorParameter(u"speed", CBVSParam::kFloat, u"1");
    AddBehaviorParameter(u"label", CBVSParam::kString, u"hello");
    const struct {
        CAsset* parent;
        const char16_t* property;
        // The notice, or empty for none.
        std::string notice;
    } cases[] = {
        {light.get(), u"Rotaton.x", "The track Turn aims at Rotaton.x, which its parent Sun (Light) does not have"},
        {light.get(), u"Nothing", "The track Turn aims at Nothing, which its parent Sun (Light) does not have"},
        {behavior.get(), u"Speed", "The track Turn aims at Speed, which its parent Mover (Behavior) does not have"},
        {light.get(), u"Rotation", "The track Turn aims at Rotation of its parent Sun (Light), which holds no number"},
        {light.get(), u"position.X", "The track Turn aims at position.X of its parent Sun (Light), which holds no"},
        {light.get(), u"Active", "The track Turn aims at Active of its parent Sun (Light), which holds no number"},
        {behavior.get(), u"label", "The track Turn aims at label of its parent Mover (Behavior), which holds no"},
        {light.get(), u"Position.x", ""},
        {light.get(), u"range", ""},
        {behavior.get(), u"speed", ""},
        {light.get(), u"", ""},
    };
    for (const auto& c : cases) {
        // A new recorder for each case keeps the notices apart. Drive attaches and then applies,
        // so the single notice expected below also shows that applying does not repeat it.
        const RecordingAuthorNotices notices;
        Drive(*c.parent, c.property, 1.0f);
        const std::vector<std::string> told = notices.Texts();
        if (c.notice.empty()) {
            // The message is built only when the expectation fails, and then the list has a first
            // element to show.
            EXPECT_TRUE(told.empty()) << told.front();
            continue;
        }
        ASSERT_EQ(told.size(), 1u) << c.notice;
        // Tests for a beginning, since some expected texts stop after "holds no"; the common
        // ending is checked on the next line.
        EXPECT_EQ(told[0].rfind(c.notice, 0), 0u) << told[0];
        EXPECT_TRUE(told[0].ends_with("; it changes nothing.")) << told[0];
    }
}

TEST_F(AnimationTrackTest, DrivesBehaviorParametersInPlace)
{
    AddBehaviorParameter(u"speed", CBVSParam::kFloat, u"1");
    AddBehaviorParameter(u"count", CBVSParam::kLong, u"1");
    AddBehaviorParameter(u"tint", CBVSParam::kColor, u"0 0 0 255");
    AddBehaviorParameter(u"a.b", CBVSParam::kVector, u"0 0 0");
    AddBehaviorParameter(u"choice", CBVSParam::kList, u"a,b;0");
    AddBehaviorParameter(u"label", CBVSParam::kString, u"x");

    Drive(*behavior, u"speed", 3.25f);
    EXPECT_FLOAT_EQ(BehaviorParameter(u"speed").GetValue().AsFloat(), 3.25f);
    // Rounds 2.5 to 3, the same result as for the light's Source.
    Drive(*behavior, u"count", 2.5f);
    EXPECT_EQ(BehaviorParameter(u"count").GetValue().AsLong(), 3);
    Drive(*behavior, u"tint.r", 200.0f);
    EXPECT_EQ(BehaviorParameter(u"tint").GetValue().AsSharedColor()->GetRInt(), 200);
    // The parameter's own name contains a dot, so only the part after the last dot may be taken as
    // the component: "a.b" and "z".
    Drive(*behavior, u"a.b.z", -4.0f);
    EXPECT_FLOAT_EQ(BehaviorParameter(u"a.b").GetValue().AsSharedVector()->Z(), -4.0f);
    // A list parameter cannot be driven; its selected index stays at the 0 it was created with.
    Drive(*behavior, u"choice", 1.0f);
    EXPECT_EQ(BehaviorParameter(u"choice").GetValue().AsList().GetSelected(), 0);
    Drive(*behavior, u"label", 1.0f);
    EXPECT_EQ(track->GetBinding(), nullptr);

    // A parameter replaced by another type is no longer written.
    Drive(*behavior, u"speed", 7.0f);
    // The binding was made for a float. After the swap to a long it still exists, but it must not
    // write 7 over the 9, and it reads as 0.
    AddBehaviorParameter(u"speed", CBVSParam::kLong, u"9");
    track->ApplyTime();
    EXPECT_EQ(BehaviorParameter(u"speed").GetValue().AsLong(), 9);
    EXPECT_EQ(track->GetBinding()->GetValue(), 0.0f);
}

TEST_F(AnimationTrackTest, ThePropertyMovesOnlyAtTheNextAttachment)
{
    Drive(*light, u"Position.x", 1.0f);
    // The track stays attached, so the binding still points at Position.x and Y is left alone.
    track->SetPropertyName(WideString(u"Position.y"));
    track->ApplyTime();
    EXPECT_FLOAT_EQ(LightData().GetPosition()->Y(), 0.0f);
    // Detaching drops the binding, and attaching again looks up the new name, after which the same
    // curve value 1 arrives in Y.
    light->RemoveChild(track.get());
    EXPECT_EQ(track->GetBinding(), nullptr);
    light->AddChild(track.get());
    track->ApplyTime();
    EXPECT_FLOAT_EQ(LightData().GetPosition()->Y(), 1.0f);
}

TEST_F(AnimationTrackTest, CopiesShareTheCurve)
{
    auto copy = MakeComponent<CAnimationTrack>(kTypeAnimationTrack);
    copy->CopyFrom(track.get());
    EXPECT_EQ(copy->GetKeyCurve(), track->GetKeyCurve());
    const Guid id(5, 6, 7, 8);
    // The id is set through one track and read through the other, which works only if both refer
    // to the same curve buffer.
    copy->SetSharedBufferGuid(id);
    Guid seen;
    track->GetSharedBufferGuid(seen);
    EXPECT_EQ(seen, id);
    // A null source raises, while the light below, a source of another type, is accepted and
    // leaves the curve as it was.
    EXPECT_TRUE(RaisesQVException([&] { copy->CopyFrom(nullptr); }, MakeHResult(0x800455F0u),
                                  u"Core\\Component\\AnimationTrack"));
    copy->CopyFrom(light.get());
    EXPECT_EQ(copy->GetKeyCurve(), track->GetKeyCurve());
}

TEST_F(AnimationTrackTest, ACopyConstructedTrackStartsWithAnEmptyCurveOfItsOwn)
{
    // Gives the original a parent, a binding and one key, so that the copy's lack of them can be
    // told from a track that never had them.
    Drive(*light, u"Range", 7.0f);
    ASSERT_NE(track->GetBinding(), nullptr);
    CAnimationTrack copy(*track);
    EXPECT_TRUE(copy.IsAnimationTrack());
    EXPECT_EQ(copy.GetTypeCode(), kTypeAnimationTrack);
    EXPECT_EQ(copy.GetTypeName(), u"AnimationTrack");
    EXPECT_EQ(copy.GetPlayerId(), track->GetPlayerId());
    // The copy stays with the same player but is a component of its own, so it gets a new id.
    EXPECT_NE(copy.GetId(), track->GetId());
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetBinding(), nullptr);
    CKeyCurve* curve = copy.GetKeyCurve();
    ASSERT_NE(curve, nullptr);
    // Unlike CopyFrom, the constructor makes a separate curve without keys, and the original keeps
    // its one key.
    EXPECT_NE(curve, track->GetKeyCurve());
    EXPECT_EQ(curve->GetKeyCount(), 0);
    EXPECT_EQ(track->GetKeyCurve()->GetKeyCount(), 1);
}

} // namespace
