#pragma once
// The blend factors of a material's blend table, as the material hands them
// to the renderer.
#include <cstdint>

enum BlendFactor : int32_t {
    // A blend mode outside the table has no factor on either side.
    kBlendNone = 0,
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSourceColor = 3,
    kBlendInverseSourceColor = 4,
    kBlendSourceAlpha = 5,
    kBlendInverseSourceAlpha = 6,
    kBlendDestinationColor = 9,
    kBlendInverseDestinationColor = 10,
};
