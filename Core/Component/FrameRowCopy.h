#pragma once
// How a video frame's rows land in an image store: each source row copied
// whole into the store's row, in the source's order or turned upside down.
#include <cstddef>
#include <cstdint>

// Copies `height` rows of `rowBytes` bytes from `source` (rows `sourcePitch`
// apart) into `target` (rows `targetPitch` apart); flipped puts the source's
// first row into the target's last. The caller checks that both blocks hold
// the rows.
void CopyFrameRowsInto(uint8_t* target, size_t targetPitch, const uint8_t* source, size_t sourcePitch,
                       size_t rowBytes, int32_t height, bool flipped);
