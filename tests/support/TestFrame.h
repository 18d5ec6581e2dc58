#pragma once
// One presentation frame for component tests: the per-frame values the
// presentation sets before the walk, a recording render context, and the
// walk from a root.
#include "Core/Component/FrameContext.h"
#include "Core/Utility/Rect.h"
#include "tests/support/RecordingRenderContext.h"

class CAsset;

class TestFrame {
public:
    explicit TestFrame(const Rect& renderRect);

    // Clears the frame's camera records and what was drawn, then walks.
    void Run(CAsset& root);
    // The class codes handed over in the last frame, in order.
    std::vector<uint32_t> ClassCodes() const;

    Rect renderRect;
    FrameContext frame;
    RecordingRenderContext render;
};
