#pragma once
// The numbers the scripted-motion sample's behavior moves its nodes by, for
// the sample and for whoever checks its frames. Each frame the behavior
// slides the carrier group along x by kStepX from kStartX until kEndX and
// turns it by kTurnStep degrees about y, and raises the camera by kRiseStep
// until kTopY, so the picture of the cube moves right and down.
#include <cstdint>

namespace ScriptedMotion {

inline constexpr int32_t kStartX = -120;
inline constexpr int32_t kStepX = 12;
inline constexpr int32_t kEndX = 120;
inline constexpr int32_t kTurnStep = 6;
inline constexpr int32_t kRiseStep = 4;
inline constexpr int32_t kTopY = 80;
// The camera's distance in front of the carrier, looking along +z.
inline constexpr int32_t kCameraDistance = 500;
// The cube's side.
inline constexpr int32_t kCubeSide = 100;

}  // namespace ScriptedMotion
