/*
 * Computes the viewport rectangle in two steps: a size chosen by the scale mode, then its centring
 * in the window. Results too large for 32 bits are held at the limits instead of wrapping.
 */
#include "Core/Player/ViewportLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
int32_t TruncateSaturated(double value)
{
    // NaN passes through clamp unchanged, and converting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::trunc(std::clamp(value, kLow, kHigh)));
}

int32_t Saturated(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

struct Size {
    int32_t width;
    int32_t height;
};

Size KeepAspect(int32_t windowWidth, int32_t windowHeight, int32_t presentationWidth, int32_t presentationHeight)
{
    if (presentationWidth <= 0 || presentationHeight <= 0 || windowWidth <= 0 || windowHeight <= 0)
        return {windowWidth, windowHeight};
    const double presentationAspect = static_cast<double>(presentationWidth) / presentationHeight;
    const double windowAspect = static_cast<double>(windowWidth) / windowHeight;
    // The side that runs out first is taken from the window. A 400x200 presentation in an 800x600
    // window has aspect 2 against 1.33, so it gets 800x400 and, once centred, the rectangle 0,
    // 100, 800, 500.
    if (presentationAspect > windowAspect)
        return {windowWidth, TruncateSaturated(windowWidth / presentationAspect)};
    return {TruncateSaturated(presentationAspect * windowHeight), windowHeight};
}
} // namespace

Rect LayoutViewport(int32_t scaleMode, int32_t windowWidth, int32_t windowHeight, int32_t presentationWidth,
                    int32_t presentationHeight)
{
    // Stays the window's size for kScaleFree; any mode other than the two tested here means the
    // presentation's own size.
    Size size{windowWidth, windowHeight};
    if (scaleMode == kScaleKeepAspect)
        size = KeepAspect(windowWidth, windowHeight, presentationWidth, presentationHeight);
    else if (scaleMode != kScaleFree)
        size = {presentationWidth, presentationHeight};
    // 64-bit sums: a script can set any size.
    const int64_t left = (int64_t{windowWidth} - size.width) / 2;
    const int64_t top = (int64_t{windowHeight} - size.height) / 2;
    // A size larger than the window gives negative edges: width 1000 in a window of 800 runs from
    // -100 to 900.
    return Rect{Saturated(left), Saturated(top), Saturated(left + size.width), Saturated(top + size.height)};
}
