/*
 * Places the splash picture, the progress bar and the error text in a page of a given size,
 * centring the picture and putting the bar below it.
 */
#include "Client/Control/ControlLayout.h"

#include <algorithm>
#include <limits>

namespace {
// Sizes come from the page: kept in 64 bits and brought back into range.
int32_t Clamped(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
} // namespace

ControlLayout ComputeControlLayout(int32_t width, int32_t height, int32_t splashWidth, int32_t splashHeight)
{
    const int64_t w = width;
    const int64_t h = height;
    const int64_t bw = splashWidth;
    const int64_t bh = splashHeight;
    ControlLayout layout;
    const int64_t splashX = w / 2 - bw / 2;
    const int64_t splashY = h / 2 - bh / 2;
    int64_t progressY = splashY + bh + 2;
    // For a 400 x 300 page and a 200 x 100 splash, the picture lies at 100,100 and the bar at y
    // 202, 2 below its end. When they do not fit, the bar is centred vertically instead.
    layout.splashFits = bw < w && progressY + kProgressBarHeight < h;
    if (!layout.splashFits)
        progressY = h / 2 - kProgressBarHeight / 2;
    layout.progressFits = bw < w && h > kProgressBarHeight;
    layout.splashX = Clamped(splashX);
    layout.splashY = Clamped(splashY);
    layout.progressX = Clamped(splashX);
    layout.progressY = Clamped(progressY);
    layout.progressWidth = Clamped(bw);
    // The text starts at the bar's height and keeps a margin of 10 on the other sides.
    layout.errorText = Rect{10, Clamped(progressY), Clamped(w - 10), Clamped(h - 10)};
    return layout;
}
