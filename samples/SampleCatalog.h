#pragma once
// The sample presentations: for each its file name, what it shows, the
// builder that assembles it, and what a viewer can check of it once drawn
// at its own size over a view that shows nothing but the scene.
#include "Core/Utility/Color.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class SampleBuilder;

// A point of the presentation as fractions of its width and height from
// the top left.
struct SamplePoint {
    float x = 0.5f;
    float y = 0.5f;
};

struct SampleEntry {
    const char* fileName = "";
    const char* description = "";
    void (*build)(SampleBuilder& builder) = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    // The scene's colour, which shows wherever nothing is drawn (the
    // corners of every sample among them).
    Color background;
    // Where something other than the background is drawn.
    std::vector<SamplePoint> drawnPoints;
    // Whether an animation track changes the picture over the first few
    // seconds.
    bool animated = false;
    // Writes the media files the sample plays from beside it; none when null.
    void (*writeMedia)(const std::filesystem::path& folder) = nullptr;
};

const std::vector<SampleEntry>& SampleCatalog();
