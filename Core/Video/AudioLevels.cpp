/*
 * Turns volume and balance in hundredths of a decibel into a linear gain per side.
 */
#include "Core/Video/AudioLevels.h"

#include <algorithm>
#include <cmath>

int32_t ClampVolume(int32_t volume)
{
    return std::clamp(volume, kSilentVolume, kFullVolume);
}

int32_t ClampBalance(int32_t balance)
{
    return std::clamp(balance, -kBalanceLimit, kBalanceLimit);
}

float AttenuationGain(int32_t hundredthsOfDecibel)
{
    if (hundredthsOfDecibel <= kSilentVolume)
        return 0.0f;
    if (hundredthsOfDecibel >= 0)
        return 1.0f;
    // 2000 units are a factor of ten: -2000 gives 0.1 and -600 about 0.5.
    return static_cast<float>(std::pow(10.0, hundredthsOfDecibel / 2000.0));
}

StereoGains GainsFor(int32_t volume, int32_t balance)
{
    const float gain = AttenuationGain(ClampVolume(volume));
    const int32_t side = ClampBalance(balance);
    StereoGains gains{gain, gain};
    // Multiplying gains adds decibels: volume -1000 with balance 1000 leaves the left at 0.1 and
    // the right at about 0.316.
    if (side > 0)
        gains.left *= AttenuationGain(-side);
    else if (side < 0)
        gains.right *= AttenuationGain(side);
    return gains;
}
