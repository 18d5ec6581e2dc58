#pragma once
// What the interactive sample's behaviors do, for the sample and for whoever
// drives it: a click on the box toggles its paint between its own colour and
// kClickedColour, each frame turns it by kTurnStep degrees about y, and the
// left and right arrow keys slide the camera by kCameraStep along x (so the
// box's picture moves the other way).
#include "Core/Utility/Color.h"

#include <cstdint>

namespace InteractiveSample {

inline constexpr int32_t kTurnStep = 3;
inline constexpr int32_t kCameraStep = 120;
// The camera's distance in front of the box, looking along +z.
inline constexpr int32_t kCameraDistance = 400;
inline const Color kBoxColour(0.85f, 0.85f, 0.85f, 1.0f);
// The paint a click gives, in the script's 0-255 levels.
inline constexpr int32_t kClickedRed = 230;
inline constexpr int32_t kClickedGreen = 40;
inline constexpr int32_t kClickedBlue = 40;

}  // namespace InteractiveSample
