/*
 * Picks a framebuffer config in one pass: Qualifies drops the unusable candidates and Rank orders
 * the rest.
 */
#include "Platform/GL/GLConfigChoice.h"

#include <cstddef>
#include <tuple>

namespace {

constexpr int32_t kMinimumColorBits = 16;

bool Qualifies(const GLConfigCandidate& candidate, uint64_t requiredVisualId)
{
    const GLPixelFormat& format = candidate.format;
    if (format.redBits <= 0 || format.greenBits <= 0 || format.blueBits <= 0)
        return false;
    if (format.ColorBits() < kMinimumColorBits)
        return false;
    return requiredVisualId == 0 || candidate.visualId == requiredVisualId;
}

// Larger is better.
auto Rank(const GLConfigCandidate& candidate)
{
    const GLPixelFormat& format = candidate.format;
    const bool eightBitChannels = format.redBits == 8 && format.greenBits == 8 && format.blueBits == 8;
    // Tuples compare from left to right, so a later entry only breaks ties: a config without a
    // caveat and 16 depth bits beats one with a caveat and 32.
    return std::make_tuple(!candidate.hasCaveat, format.depthBits, eightBitChannels, format.alphaBits == 0);
}

}  // namespace

int32_t ChooseGLConfig(const std::vector<GLConfigCandidate>& candidates, uint64_t requiredVisualId)
{
    int32_t best = -1;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (!Qualifies(candidates[i], requiredVisualId))
            continue;
        // The strict comparison keeps the earlier of two equal candidates, which preserves the
        // driver's order. The best < 0 test must come first, as there is nothing to compare with
        // yet.
        if (best < 0 || Rank(candidates[i]) > Rank(candidates[static_cast<size_t>(best)]))
            best = static_cast<int32_t>(i);
    }
    return best;
}
