#pragma once
// Integer resamplers for tightly packed 8-bit pixel blocks (rows top to
// bottom, bpp bytes per pixel). The destination block is allocated with
// malloc and belongs to the caller, who frees it with free; it is left
// untouched (null) when a mode is not known, a size is 0 or memory runs out.
#include <cstdint>

// Mode -1 crops and pads, mode 0 resizes by nearest neighbour (bpp 4).
void ShrinkImage(int32_t mode, const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint8_t** destination,
                 uint32_t width, uint32_t height, uint32_t bpp);
// Mode -1 crops and pads, mode 1 resamples (ResampleImage).
void EnlargeImage(int32_t mode, const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint8_t** destination,
                  uint32_t width, uint32_t height, uint32_t bpp);
// Bilinear enlargement along an axis that grows, box reduction along one that
// shrinks, a copy for the same size.
void ResampleImage(const uint8_t* source, uint32_t sourceWidth, uint32_t sourceHeight, uint8_t** destination,
                   uint32_t width, uint32_t height, uint32_t bpp);
