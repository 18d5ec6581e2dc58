#pragma once
// What a drawn frame of a sample must show: the sample's background in the
// corners and something else at each of its drawn points.
#include "samples/SampleCatalog.h"
#include "tests/support/GLTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// How far a drawn pixel must be from the background in its furthest channel.
inline constexpr int32_t kSampleDrawnDistance = 24;
// The side of the square checked in each corner.
inline constexpr int32_t kSampleCornerSide = 6;

Rgba ToRgba(const Color& colour);
// The largest difference of the R, G and B channels.
int32_t ColourDistance(const Rgba& a, const Rgba& b);
// Pixels whose colours differ by more than a few levels.
int32_t CountChangedPixels(const PixelImage& a, const PixelImage& b);
// A point given from the top left, in the image's bottom-up rows.
Rgba PixelAtSamplePoint(const PixelImage& image, const SamplePoint& point);
// A frame read back from a render context (BGRA, bottom-up) as RGBA.
PixelImage FromBgra(std::vector<uint8_t> bgra, int32_t width, int32_t height);
// A test name made of the sample's file name (letters and digits only).
std::string SampleTestName(const ::testing::TestParamInfo<SampleEntry>& info);
void PrintTo(const SampleEntry& entry, std::ostream* out);

// Empty when the frame shows the sample as its catalog entry says; else
// what is wrong.
std::string CheckSampleFrame(const SampleEntry& entry, const PixelImage& image);
// The same at whatever size the frame was drawn (a host's window size).
std::string CheckSampleDrawing(const SampleEntry& entry, const PixelImage& image);
