#pragma once
// A small presentation written by the engine's writer with two embedded
// sounds of known length in layer "Stage": "Long", 20000 samples at
// 8000 Hz (2.5 s), and "Short", 4000 samples (0.5 s). A behavior says both
// lengths at its first update: "lengths 2.5 0.5" when each knows its own.
#include <cstdint>
#include <filesystem>

inline constexpr int32_t kSoundLengthsPresentationWidth = 32;
inline constexpr int32_t kSoundLengthsPresentationHeight = 24;

// Writes the presentation into the folder; its path.
std::filesystem::path WriteSoundLengthsPresentation(const std::filesystem::path& folder);
