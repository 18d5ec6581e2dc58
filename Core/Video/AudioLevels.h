#pragma once
// A playback's volume and balance in hundredths of a decibel, as linear
// gains. Volume runs from -10000 (silent) to 0 (full); a positive balance
// lowers the left side, a negative one the right, by that many hundredths
// of a decibel, down to silence at 10000.
#include <cstdint>

constexpr int32_t kSilentVolume = -10000;
constexpr int32_t kFullVolume = 0;
constexpr int32_t kBalanceLimit = 10000;

struct StereoGains {
    float left = 1.0f;
    float right = 1.0f;
};

int32_t ClampVolume(int32_t volume);
int32_t ClampBalance(int32_t balance);
// 10^(level / 2000) for a level of 0 or less; the bottom of the range,
// -10000 and below, is silence (0).
float AttenuationGain(int32_t hundredthsOfDecibel);
// Both clamped first.
StereoGains GainsFor(int32_t volume, int32_t balance);
