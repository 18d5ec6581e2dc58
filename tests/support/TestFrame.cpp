/*
 * Runs the component tree through one frame with the same rectangle as viewport, layer viewport
 * and render rectangle. Run resets these values and the recorded items, so a TestFrame can be
 * reused and ClassCodes reports the latest run alone.
 */
#include "tests/support/TestFrame.h"

#include "Core/Component/Asset.h"

// The frame keeps a pointer to this object's own render member, which therefore has to live as
// long as the frame is used.
TestFrame::TestFrame(const Rect& rect) : renderRect(rect) { frame.traversal.renderContext = &render; }

void TestFrame::Run(CAsset& root)
{
    frame.currentCamera = nullptr;
    frame.currentCameraView = nullptr;
    frame.traversal.viewport = renderRect;
    frame.traversal.layerViewport = renderRect;
    frame.traversal.renderRect = renderRect;
    render.items.clear();
    root.UpdateTree(frame);
}

std::vector<uint32_t> TestFrame::ClassCodes() const
{
    std::vector<uint32_t> codes;
    for (const auto& item : render.items)
        codes.push_back(item.classCode);
    return codes;
}
