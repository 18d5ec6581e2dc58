/*
 * Converts engine volume, pan and seconds to kit integers by limiting the input, scaling it in
 * double and truncating.
 */
#include "Core/SoundSystem/SoundUnits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Widened from float, this is slightly below 0.01, so volume 100 gives 254.99999 and truncates to
// 254.
const double kHundredth = static_cast<double>(0.01f);
const double kTwoHundredth = static_cast<double>(0.005f);

int32_t Truncate(double value)
{
    if (std::isnan(value))
        return 0;
    // Converting an out-of-range double to int32_t is undefined, hence the limits first.
    const double limited = std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                      static_cast<double>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(limited);
}

float Clamp(float value, float low, float high)
{
    // NaN becomes the low end: volume 0, pan -100.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

} // namespace

int32_t KitVolume(float volume)
{
    return Truncate(static_cast<double>(Clamp(volume, 0.0f, 100.0f)) * 255.0 * kHundredth);
}

int32_t KitPan(float pan)
{
    return Truncate((static_cast<double>(Clamp(pan, -100.0f, 100.0f)) + 100.0) * kTwoHundredth * 255.0);
}

int32_t SecondsToMs(float seconds)
{
    return Truncate(static_cast<double>(seconds) * 1000.0);
}
