#pragma once
// Where a presentation lands in the window under a scale mode: free (the
// whole window), keep aspect (the largest rectangle of the presentation's
// proportions) or exact (the presentation's own size). The viewport is
// centred in the window and may reach past its edges.
#include "Core/Utility/Rect.h"

#include <cstdint>

enum ScaleMode : int32_t { kScaleFree = 0, kScaleExact = 16, kScaleKeepAspect = 32 };

// Sizes of zero or less never divide: keeping the aspect of a presentation
// without extent, or within a window without extent, gives the window.
Rect LayoutViewport(int32_t scaleMode, int32_t windowWidth, int32_t windowHeight, int32_t presentationWidth,
                    int32_t presentationHeight);
