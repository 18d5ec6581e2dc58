#pragma once
// A presentation file a test builds with the samples' builder and writes
// with the engine's writer, like the samples.
#include <cstdint>
#include <filesystem>

class SampleBuilder;

// Writes the presentation the build function makes into the folder, under
// the file name; its path.
std::filesystem::path WriteBuiltPresentation(const std::filesystem::path& folder, const char* fileName,
                                             void (*build)(SampleBuilder& builder), int32_t width, int32_t height);
