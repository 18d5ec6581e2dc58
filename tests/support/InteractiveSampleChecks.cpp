/*
 * Finds the interactive sample and judges its pixels by colour margins, not exact values.
 */
#include "tests/support/InteractiveSampleChecks.h"

#include "samples/InteractiveSample.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

const SampleEntry& InteractiveEntry()
{
    for (const SampleEntry& entry : SampleCatalog())
        if (std::strcmp(entry.fileName, "interactive.qx") == 0)
            return entry;
    throw std::runtime_error("the catalog has no interactive sample");
}

bool Reddened(const Rgba& pixel)
{
    const int32_t r = pixel[0], g = pixel[1], b = pixel[2];
    // Red must lead both others by more than 60: (200, 130, 130) passes, (200, 150, 130) does not.
    return r > g + 60 && r > b + 60;
}

bool Grey(const Rgba& pixel)
{
    const int32_t r = pixel[0], g = pixel[1], b = pixel[2];
    return std::abs(r - g) < 12 && std::abs(r - b) < 12 && r > 40;
}

SamplePoint BoxCentreAfterSlide(const SampleEntry& entry, int32_t slide)
{
    // Pi / 6 is half of a 60 degree field of view.
    const double tangent = std::tan(std::acos(-1.0) / 6.0);
    const double aspect = static_cast<double>(entry.width) / entry.height;
    // A slide of kCameraDistance * tangent * aspect gives 0.5, which puts the centre at the left
    // edge.
    const double shift = 0.5 * slide / InteractiveSample::kCameraDistance / (tangent * aspect);
    return {static_cast<float>(0.5 - shift), 0.5f};
}
