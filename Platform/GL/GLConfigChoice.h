#pragma once
// Picks the framebuffer config for the pixel format the player asks for:
// RGBA with at least 16 colour bits, the deepest depth buffer on offer
// (32 bits where there is one), on the window's own visual when drawing into
// an existing window.
#include "Platform/GL/GLPixelFormat.h"

#include <cstdint>
#include <vector>

struct GLConfigCandidate {
    GLPixelFormat format;
    // The driver marks the config slow or non-conformant.
    bool hasCaveat = false;
    // The X visual of a window config; 0 for pbuffer configs.
    uint64_t visualId = 0;
};

// Among equals: no caveat first, then the deeper depth buffer, then 8-bit
// channels (what read-back and textures use), then no alpha (the request
// asks for none), then the driver's order. Returns -1 when none qualifies.
// requiredVisualId 0 accepts any visual.
int32_t ChooseGLConfig(const std::vector<GLConfigCandidate>& candidates, uint64_t requiredVisualId);
