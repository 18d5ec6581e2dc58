/*
 * Tests a meter that gathers downloaded bytes into time windows and smooths the rate from one
 * window to the next. The clock is a number the tests move by hand, so every window has an exact
 * length.
 */
#include "Core/Component/DownloadRateMeter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DownloadRateMeterTest : public ::testing::Test {
protected:
    // Declared before the meter, whose clock function copies this pointer when it is constructed.
    std::shared_ptr<int64_t> now_ = std::make_shared<int64_t>(5000);
    DownloadRateMeter meter_{[now = now_] { return *now; }};
};

TEST_F(DownloadRateMeterTest, AWindowCountsOnlyOnceItHasLastedLongerThan100Ms)
{
    meter_.Start();
    *now_ += 50;
    meter_.Add(8000);
    *now_ += 50; // exactly 100 ms
    meter_.Add(8000);
    EXPECT_EQ(meter_.GetRate(), 0);
    *now_ += 60; // 160 ms: 24000 bytes
    meter_.Add(8000);
    // 24000 bytes in 160 ms are 150000 bytes/s, and four tenths of the way from 0 is 60000.
    EXPECT_DOUBLE_EQ(meter_.GetRate(), 0.4 * (24000 * 1000.0 / 160));
}

TEST_F(DownloadRateMeterTest, EachClosedWindowMovesTheRateFourTenthsOfTheWayToIt)
{
    meter_.Start();
    *now_ += 200;
    meter_.Add(20000); // 100000 bytes/s
    const double first = 0.4 * 100000;
    EXPECT_DOUBLE_EQ(meter_.GetRate(), first);
    *now_ += 101;
    // The empty window pulls the rate from 40000 down to 24000.
    meter_.Add(0); // a window with nothing in it
    const double second = first + 0.4 * (0 - first);
    EXPECT_DOUBLE_EQ(meter_.GetRate(), second);
    *now_ += 500;
    meter_.Add(100000); // 200000 bytes/s
    EXPECT_DOUBLE_EQ(meter_.GetRate(), second + 0.4 * (200000 - second));
}

TEST_F(DownloadRateMeterTest, StartForgetsWhatWasMeasured)
{
    meter_.Start();
    *now_ += 200;
    meter_.Add(20000);
    ASSERT_GT(meter_.GetRate(), 0);
    meter_.Start();
    EXPECT_EQ(meter_.GetRate(), 0);
    *now_ += 50;
    // Only 50 ms after the restart, so no window closes.
    meter_.Add(1000);
    EXPECT_EQ(meter_.GetRate(), 0);
}

} // namespace
