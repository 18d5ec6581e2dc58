#pragma once
// A small presentation written by the engine's writer that says, with each
// frame it draws, how many it has drawn ("frame N"), so a test counts the
// frames of this presentation from what the page hears. At its first frame
// it asks the user to confirm before it goes on: a page that answers only
// when it is ready holds the presentation at that frame.
#include <cstdint>
#include <filesystem>

inline constexpr int32_t kFrameCountingPresentationWidth = 64;
inline constexpr int32_t kFrameCountingPresentationHeight = 48;

// Writes the presentation into the folder; its path.
std::filesystem::path WriteFrameCountingPresentation(const std::filesystem::path& folder);
