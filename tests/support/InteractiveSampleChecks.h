#pragma once
// What the interactive sample shows: its box in its own grey, reddened by a
// click, and where it shows once the camera slid.
#include "samples/SampleCatalog.h"
#include "tests/support/SampleFrameChecks.h"

const SampleEntry& InteractiveEntry();
bool Reddened(const Rgba& pixel);
bool Grey(const Rgba& pixel);
// Where the box's centre shows once the camera has slid by `slide` along x.
SamplePoint BoxCentreAfterSlide(const SampleEntry& entry, int32_t slide);
