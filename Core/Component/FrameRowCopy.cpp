/*
 * Copies row by row because the two pitches may differ.
 */
#include "Core/Component/FrameRowCopy.h"

#include <cstring>

void CopyFrameRowsInto(uint8_t* target, size_t targetPitch, const uint8_t* source, size_t sourcePitch,
                       size_t rowBytes, int32_t height, bool flipped)
{
    for (int32_t i = 0; i < height; ++i) {
        // Flipped with height 4, source row 0 lands in row 3 and row 3 in row 0.
        const int32_t row = flipped ? height - 1 - i : i;
        std::memcpy(target + static_cast<size_t>(row) * targetPitch, source + static_cast<size_t>(i) * sourcePitch,
                    rowBytes);
    }
}
