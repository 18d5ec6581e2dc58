/*
 * Checks the conversions from the engine's units to the kit's: volume and pan onto 0 to 254, and
 * seconds to whole milliseconds, including input that is out of range.
 */
#include "Core/SoundSystem/SoundUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct UnitCase {
    float value;
    int32_t expected;
};

class KitVolumeTest : public ::testing::TestWithParam<UnitCase> {};
TEST_P(KitVolumeTest, ClampsThenScalesTo254)
{
    EXPECT_EQ(KitVolume(GetParam().value), GetParam().expected);
}
// Fractions are dropped: 1 scales to 2.54 and gives 2. NaN gives silence.
INSTANTIATE_TEST_SUITE_P(Values, KitVolumeTest,
                         ::testing::Values(UnitCase{0, 0}, UnitCase{1, 2}, UnitCase{50, 127}, UnitCase{100, 254},
                                           UnitCase{150, 254}, UnitCase{-5, 0}, UnitCase{NAN, 0}));

class KitPanTest : public ::testing::TestWithParam<UnitCase> {};
TEST_P(KitPanTest, ClampsThenMapsTo0Through254)
{
    EXPECT_EQ(KitPan(GetParam().value), GetParam().expected);
}
// Pan 50 lies at 190.5 on an even scale and must give 191.
INSTANTIATE_TEST_SUITE_P(Values, KitPanTest,
                         ::testing::Values(UnitCase{-100, 0}, UnitCase{0, 127}, UnitCase{100, 254},
                                           UnitCase{-250, 0}, UnitCase{250, 254}, UnitCase{50, 191}));

class SecondsToMsTest : public ::testing::TestWithParam<UnitCase> {};
TEST_P(SecondsToMsTest, TruncatesTowardZero)
{
    EXPECT_EQ(SecondsToMs(GetParam().value), GetParam().expected);
}
// Converting a float that does not fit an int32_t is undefined in C++, so huge values must stop at
// the limits and NaN must give 0.
INSTANTIATE_TEST_SUITE_P(
    Values, SecondsToMsTest,
    ::testing::Values(UnitCase{1.5f, 1500}, UnitCase{0.0019f, 1}, UnitCase{-0.0019f, -1}, UnitCase{NAN, 0},
                      UnitCase{1e12f, std::numeric_limits<int32_t>::max()},
                      UnitCase{-1e12f, std::numeric_limits<int32_t>::min()}));

} // namespace
