#pragma once
// The engine's sound units in the kit's: volume 0..100 and pan -100..100
// become 0..255, seconds become milliseconds. Products are formed in double
// precision from the single-precision constants and truncated toward zero.
#include <cstdint>

// Clamps to 0..100; 100 gives 254.
int32_t KitVolume(float volume);
// Clamps to -100..100; -100 gives 0, 0 gives 127, 100 gives 254.
int32_t KitPan(float pan);
// Truncated toward zero; NaN gives 0, values past 32 bits the nearest end.
int32_t SecondsToMs(float seconds);
