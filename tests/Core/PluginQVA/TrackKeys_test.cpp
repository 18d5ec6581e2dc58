/*
 * Checks the conversion between a key curve and the list of key records stored in a file.
 * MakeKeyList turns eases into control values, and BuildCurve derives eases from them again while
 * adding keys to a curve.
 */
#include "Core/PluginQVA/TrackKeys.h"

#include "Core/Component/KeyCurve.h"

#include <gtest/gtest.h>

namespace {

CAnimationKey* Key(int32_t time, float value, int32_t easeIn, int32_t easeOut)
{
    auto* key = new CAnimationKey;
    key->SetTime(time);
    key->SetEaseIn(easeIn);
    key->SetEaseOut(easeOut);
    key->SetValue(value);
    return key;
}

TEST(TrackKeys, ListsHoldValuesAndControlsInTimeOrder)
{
    CKeyCurve curve;
    curve.InsertKey(Key(1000, 10.0f, 27, 100));
    curve.InsertKey(Key(0, 0.0f, 100, 40));
    const KeyList list = TrackKeys::MakeKeyList(curve);
    ASSERT_EQ(list.keys.size(), 2u);
    // Four bytes of count plus two records of 22 bytes, each a 6-byte head and 16 bytes of
    // payload, give 48.
    EXPECT_EQ(list.length, 4u + 2 * 22);
    const KeyRecord& first = list.keys[0];
    EXPECT_EQ(first.tag, kTagBezierKey);
    EXPECT_EQ(first.length, 16u);
    EXPECT_EQ(first.time, 0);
    const CAnimationKey& a = *curve.Begin();
    // A record holds its key's value, its own out control and the in control of the following key,
    // so one record describes the segment to its right.
    EXPECT_EQ(first.values, (std::vector<float>{0.0f, a.GetOutControl(), a.GetNext()->GetInControl()}));
    // The last key has no successor, so both controls fall back to its value.
    EXPECT_EQ(list.keys[1].values, (std::vector<float>{10.0f, 10.0f, 10.0f}));
}

TEST(TrackKeys, ACurveRebuiltFromItsListFollowsTheOriginal)
{
    CKeyCurve original;
    original.InsertKey(Key(0, 0.0f, 100, 40));
    original.InsertKey(Key(1000, 10.0f, 27, 0));
    original.InsertKey(Key(1500, -3.0f, 60, 100));
    original.InsertKey(Key(2500, -3.0f, 10, 100));
    CKeyCurve rebuilt;
    TrackKeys::BuildCurve(TrackKeys::MakeKeyList(original), rebuilt);
    ASSERT_EQ(rebuilt.GetKeyCount(), 4);
    int32_t easeIn = 0, easeOut = 0;
    (++rebuilt.Begin()).GetEase(easeIn, easeOut);
    // The ease went in as 27. The list carries controls, not eases, so the rebuilt ease is derived
    // and can be off by one.
    EXPECT_EQ(easeIn, 26);
    // Steps of 37 from -100 miss the four key times, so the comparison falls between and outside
    // the keys.
    for (int32_t t = -100; t <= 2600; t += 37) {
        float expected = 0.0f, actual = 0.0f;
        original.Evaluate(t, expected);
        rebuilt.Evaluate(t, actual);
        EXPECT_NEAR(actual, expected, 0.02f) << t;
    }
}

TEST(TrackKeys, KeysAreAddedToWhatTheCurveHolds)
{
    CKeyCurve curve;
    curve.InsertKey(Key(5000, 1.0f, 100, 100));
    KeyList list;
    KeyRecord value;
    value.tag = kTagValueKey;
    value.time = 10;
    value.values = {4.0f};
    list.keys.push_back(value);
    TrackKeys::BuildCurve(list, curve);
    // The key at 5000 survives and the new one at 10 sorts before it.
    EXPECT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.Begin().GetValue(), 4.0f);
    TrackKeys::BuildCurve(KeyList(), curve);
    EXPECT_EQ(curve.GetKeyCount(), 2);
}

} // namespace
