/*
 * Checks how a CKeyCurve turns a sorted list of CAnimationKey objects into a value for any time,
 * and how the keys' eases shape the way between them. Evaluate remembers where it last stood and
 * walks on from there, so a read can depend on the one before it, and tests on equal times need
 * their exact order of reads. Time changes made through an iterator are sorted in at the next
 * read.
 */
#include "Core/Component/KeyCurve.h"

#include "Common/Code/QVExceptionClass.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tests hand each key straight to InsertKey and do not delete it, so ownership goes to the
// curve. An ease of 100 on both sides is the default here.
CAnimationKey* Key(int32_t time, float value, int32_t easeIn = 100, int32_t easeOut = 100)
{
    auto* key = new CAnimationKey;
    key->SetTime(time);
    key->SetEaseIn(easeIn);
    key->SetEaseOut(easeOut);
    key->SetValue(value);
    return key;
}

// The expectation does not stop the test, so a failed read returns -999, which matches none of the
// expected values. The curve is not const because reading moves its remembered position.
float At(CKeyCurve& curve, int32_t time)
{
    float value = -999.0f;
    EXPECT_TRUE(curve.Evaluate(time, value));
    return value;
}

TEST(KeyCurve, AnEmptyCurveWritesNothing)
{
    CKeyCurve curve;
    float value = 7.0f;
    EXPECT_FALSE(curve.Evaluate(10, value));
    // The caller's value must survive, so that a target without keys keeps what it had.
    EXPECT_EQ(value, 7.0f);
    EXPECT_EQ(curve.GetType(), CSharedBuffer::kKeyCurve);
}

TEST(KeyCurve, HoldsTheEndValuesOutsideItsKeys)
{
    CKeyCurve single;
    single.InsertKey(Key(500, 3.0f));
    for (int32_t t : {-100, 500, 100000})
        EXPECT_EQ(At(single, t), 3.0f);

    CKeyCurve curve;
    curve.InsertKey(Key(100, 1.0f));
    curve.InsertKey(Key(200, 5.0f));
    EXPECT_EQ(At(curve, 0), 1.0f);
    EXPECT_EQ(At(curve, 300), 5.0f);
}

TEST(KeyCurve, EasesShapeTheSegment)
{
    struct Case {
        int32_t ease;
        float at250, at500, at750;
        float tolerance;
    } cases[] = {
        {100, 0.15625f, 0.5f, 0.84375f, 1e-5f},
        {0, 0.249986f, 0.499989f, 0.749997f, 2e-6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ease);
        CKeyCurve curve;
        curve.InsertKey(Key(0, 0.0f, c.ease, c.ease));
        curve.InsertKey(Key(1000, 1.0f, c.ease, c.ease));
        EXPECT_NEAR(At(curve, 250), c.at250, c.tolerance);
        EXPECT_NEAR(At(curve, 500), c.at500, c.tolerance);
        EXPECT_NEAR(At(curve, 750), c.at750, c.tolerance);
    }
}

TEST(KeyCurve, InteriorKeysAndBackwardWalksGiveTheSameValues)
{
    CKeyCurve curve;
    curve.InsertKey(Key(0, 0.0f));
    curve.InsertKey(Key(1000, 10.0f));
    curve.InsertKey(Key(2000, -4.0f, 30, 60));
    curve.InsertKey(Key(3000, 2.0f));
    std::vector<float> forward;
    // Covers times before the first key and after the last as well, 65 reads in all.
    for (int32_t t = -100; t <= 3100; t += 50)
        forward.push_back(At(curve, t));
    // Jumps between keys, back to the start and forward again, to move the remembered position in
    // both directions before the backward walk.
    EXPECT_EQ(At(curve, 1000), 10.0f);
    EXPECT_EQ(At(curve, 2000), -4.0f);
    EXPECT_EQ(At(curve, 0), 0.0f);
    EXPECT_EQ(At(curve, 1000), 10.0f);
    size_t i = forward.size();
    // Reads the same times from the end, so the index runs down through the forward values.
    for (int32_t t = 3100; t >= -100; t -= 50)
        EXPECT_FLOAT_EQ(At(curve, t), forward[--i]) << t;
}

TEST(KeyCurve, KeysOfEqualTimeKeepTheirInsertionOrder)
{
    CKeyCurve curve;
    curve.InsertKey(Key(0, 0.0f));
    curve.InsertKey(Key(500, 1.0f));
    const CKeyCurveIterator second = curve.InsertKey(Key(500, 2.0f));
    // The returned iterator stands on the key that was already at time 500, not on the new one
    // with 2.0.
    EXPECT_EQ(second.GetValue(), 1.0f);
    curve.InsertKey(Key(1000, 3.0f));
    // Coming from below stops at the first of the pair.
    EXPECT_EQ(At(curve, 0), 0.0f);
    EXPECT_EQ(At(curve, 500), 1.0f);
    // From above, the walk meets the second first.
    EXPECT_EQ(At(curve, 1000), 3.0f);
    EXPECT_EQ(At(curve, 500), 2.0f);
    EXPECT_GT(At(curve, 700), 2.0f);
}

TEST(KeyCurve, TimeChangesThroughAnIteratorResortOnTheNextRead)
{
    CKeyCurve curve;
    curve.InsertKey(Key(0, 1.0f));
    curve.InsertKey(Key(1000, 2.0f));
    CKeyCurveIterator first = curve.Begin();
    // Moves the first key behind the second, leaving 2.0 at time 1000 and 1.0 at time 2000.
    // Halfway between them the value is 1.5.
    first.SetTime(2000);
    EXPECT_EQ(At(curve, 1500), 2.0f + (1.0f - 2.0f) * 0.5f);
    EXPECT_EQ(curve.Begin().GetTime(), 1000);
    // The fraction is cut off, so 2000.9 finds the key at 2000; rounding would look for 2001.
    EXPECT_EQ(curve.FindAtTime(2000.9f).GetValue(), 1.0f);
    EXPECT_TRUE(curve.FindAtTime(1.0f) == curve.End());
    curve.ShiftTimes(-1000);
    EXPECT_EQ(curve.Begin().GetTime(), 0);
    curve.RemoveKey(curve.Begin());
    EXPECT_EQ(curve.GetKeyCount(), 1);
    // The key that is left now stands at time 1000, and its value also holds before it.
    EXPECT_EQ(At(curve, 0), 1.0f);
}

TEST(KeyCurve, RebuildCopiesKeysWithTheirEases)
{
    CKeyCurve source;
    source.InsertKey(Key(0, 0.0f, 100, 20));
    source.InsertKey(Key(1000, 8.0f, 40, 100));
    // The eases differ from side to side, so a copy that lost or swapped them would give other
    // values between the keys.
    CKeyCurve copy(source);
    ASSERT_EQ(copy.GetKeyCount(), 2);
    for (int32_t t : {0, 100, 333, 999, 1000})
        EXPECT_EQ(At(copy, t), At(source, t)) << t;
    int32_t easeIn = 0, easeOut = 0;
    copy.Begin().GetEase(easeIn, easeOut);
    EXPECT_EQ(easeOut, 20);
    EXPECT_THROW(copy.InsertKey(nullptr), CQVExceptionClass);
}

TEST(AnimationKey, EasesComeBackFromTheirControlsNearlyUnchanged)
{
    CKeyCurve curve;
    curve.InsertKey(Key(0, 0.0f, 100, 100));
    curve.InsertKey(Key(1000, 10.0f, 27, 100));
    // The controls are worked out when the keys are in a curve; a lone key has none to read, so
    // both keys are taken from the curve.
    CAnimationKey& a = *curve.Begin();
    CAnimationKey& b = *a.GetNext();
    int32_t easeOut = 0, easeIn = 0;
    CAnimationKey::EaseFromControls(a.GetValue(), a.GetOutControl(), b.GetInControl(), b.GetValue(), easeOut, easeIn);
    // 27 and 100 come back as 26 and 99, so repeated round trips would drift and the stored eases
    // should be preferred.
    EXPECT_EQ(easeIn, 26);
    EXPECT_EQ(easeOut, 99);
}

TEST(AnimationKey, AFlatSegmentGivesFixedEases)
{
    int32_t easeOut = -1, easeIn = -1;
    // Start and end are both 5, which leaves no span to measure the controls against. Both eases
    // become 100 whatever the controls are, instead of dividing by 0.
    CAnimationKey::EaseFromControls(5.0f, 7.0f, 3.0f, 5.0f, easeOut, easeIn);
    EXPECT_EQ(easeOut, 100);
    EXPECT_EQ(easeIn, 100);
    // Controls far off a tiny span saturate instead of overflowing.
    CAnimationKey::EaseFromControls(0.0f, 1e30f, -1e30f, 1e-30f, easeOut, easeIn);
    // Converting a float that does not fit into an int is undefined in C++, so the value has to be
    // limited first.
    EXPECT_EQ(easeOut, INT32_MIN);
    EXPECT_EQ(easeIn, INT32_MIN);
}

TEST(AnimationKey, CopiesTakeTimeValueAndEasesOnly)
{
    CKeyCurve curve;
    curve.InsertKey(Key(0, 0.0f));
    curve.InsertKey(Key(10, 4.0f, 50, 60));
    CAnimationKey copy(*curve.Begin()->GetNext());
    EXPECT_EQ(copy.GetTime(), 10);
    EXPECT_EQ(copy.GetValue(), 4.0f);
    EXPECT_EQ(copy.GetEaseIn(), 50);
    // The original has a neighbour before it. The copy must not point into a curve it does not
    // belong to, and its controls start at 0.
    EXPECT_EQ(copy.GetPrevious(), nullptr);
    EXPECT_EQ(copy.GetInControl(), 0.0f);
}

} // namespace
