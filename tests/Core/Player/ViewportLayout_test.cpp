/*
 * Runs LayoutViewport over a table of scale modes, window sizes and presentation sizes and
 * compares the rectangle it returns with the expected left, top, right and bottom edges, including
 * zero extents and sizes at the int32_t limit.
 */
#include "Core/Player/ViewportLayout.h"

#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
struct LayoutCase {
    const char* what;
    int32_t scaleMode;
    int32_t windowWidth;
    int32_t windowHeight;
    int32_t presentationWidth;
    int32_t presentationHeight;
    Rect expected;
};

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Edges come from centring: a 300 by 200 presentation in a 100 by 100 window scales to a height of
// 100 * 200 / 300 = 66, so top is (100 - 66) / 2 = 17 and bottom is 83. In the last row (0 - kMax)
// / 2 truncates toward zero to -kMax / 2, and adding kMax gives kMax / 2 + 1.
const LayoutCase kCases[] = {
    {"free fills the window", kScaleFree, 640, 480, 100, 50, {0, 0, 640, 480}},
    {"wider presentation keeps aspect", kScaleKeepAspect, 400, 400, 800, 400, {0, 100, 400, 300}},
    {"square presentation in a wide window", kScaleKeepAspect, 800, 600, 400, 400, {100, 0, 700, 600}},
    {"equal aspects fill the window", kScaleKeepAspect, 800, 600, 400, 300, {0, 0, 800, 600}},
    {"height truncated toward zero", kScaleKeepAspect, 100, 100, 300, 200, {0, 17, 100, 83}},
    {"exact larger than the window reaches past it", kScaleExact, 800, 600, 1000, 1000, {-100, -200, 900, 800}},
    {"any other mode is exact", 2, 800, 600, 200, 100, {300, 250, 500, 350}},
    {"presentation without height keeps the window", kScaleKeepAspect, 640, 480, 800, 0, {0, 0, 640, 480}},
    {"presentation without width keeps the window", kScaleKeepAspect, 640, 480, 0, 600, {0, 0, 640, 480}},
    {"window without height", kScaleKeepAspect, 640, 0, 800, 600, {0, 0, 640, 0}},
    {"window without extent", kScaleKeepAspect, 0, 0, 800, 600, {0, 0, 0, 0}},
    {"a sliver of a presentation gets no height", kScaleKeepAspect, 1000, 1000, kMax, 1, {0, 500, 1000, 500}},
    {"huge exact size stays in range", kScaleExact, 0, 0, kMax, kMax, {-kMax / 2, -kMax / 2, kMax / 2 + 1, kMax / 2 + 1}},
};

TEST(ViewportLayoutTest, PlacesThePresentationByScaleMode)
{
    for (const LayoutCase& c : kCases) {
        const Rect actual =
            LayoutViewport(c.scaleMode, c.windowWidth, c.windowHeight, c.presentationWidth, c.presentationHeight);
        EXPECT_EQ(actual, c.expected) << c.what;
    }
}
} // namespace
