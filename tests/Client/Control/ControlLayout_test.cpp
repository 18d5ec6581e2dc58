#include "Client/Control/ControlLayout.h"

#include <gtest/gtest.h>

namespace {
struct LayoutCase {
    int32_t w, h, bw, bh;
    int32_t splashX, splashY, progressY;
    bool splashFits, progressFits;
    Rect errorText;
};

TEST(ControlLayoutTest, SplashProgressAndErrorTextArePlacedForTheControlsSize)
{
    const LayoutCase cases[] = {
        // Room for both: the bar sits two pixels under the picture.
        {400, 300, 200, 100, 100, 100, 202, true, true, {10, 202, 390, 290}},
        // Odd sizes divide toward zero on each side.
        {401, 301, 201, 101, 100, 100, 203, true, true, {10, 203, 391, 291}},
        // Smaller than the picture: neither fits, the bar would be centred.
        {100, 50, 200, 100, -50, -25, 20, false, false, {10, 20, 90, 40}},
        // Wide enough but too short for the bar under the picture.
        {300, 110, 200, 100, 50, 5, 50, false, true, {10, 50, 290, 100}},
        // Exactly as wide as the picture does not fit.
        {200, 300, 200, 100, 0, 100, 145, false, false, {10, 145, 190, 290}},
        // Too low for the bar at all.
        {300, 10, 200, 4, 50, 3, 0, false, false, {10, 0, 290, 0}},
        // No picture: the bar is empty and in the middle of a big page.
        {640, 480, 0, 0, 320, 240, 242, true, true, {10, 242, 630, 470}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " splash " + std::to_string(c.bw) + "x" +
                     std::to_string(c.bh));
        const ControlLayout layout = ComputeControlLayout(c.w, c.h, c.bw, c.bh);
        EXPECT_EQ(layout.splashX, c.splashX);
        EXPECT_EQ(layout.splashY, c.splashY);
        EXPECT_EQ(layout.progressX, c.splashX);
        EXPECT_EQ(layout.progressY, c.progressY);
        EXPECT_EQ(layout.progressWidth, c.bw);
        EXPECT_EQ(layout.splashFits, c.splashFits);
        EXPECT_EQ(layout.progressFits, c.progressFits);
        EXPECT_EQ(layout.errorText.left, c.errorText.left);
        EXPECT_EQ(layout.errorText.top, c.errorText.top);
        EXPECT_EQ(layout.errorText.right, c.errorText.right);
        EXPECT_EQ(layout.errorText.bottom, c.errorText.bottom);
    }
}

TEST(ControlLayoutTest, ExtremeSizesStayInRange)
{
    const ControlLayout layout = ComputeControlLayout(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    EXPECT_FALSE(layout.splashFits);
    EXPECT_EQ(layout.progressY, INT32_MAX / 2 - 5);
    const ControlLayout negative = ComputeControlLayout(INT32_MIN, INT32_MIN, 200, 100);
    EXPECT_FALSE(negative.splashFits);
    EXPECT_FALSE(negative.progressFits);
}
} // namespace
