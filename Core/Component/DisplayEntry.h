#pragma once
// A bounding-box display entry of a node: a wire box the renderer draws in
// its colour while the entry is enabled and the box is not empty.
#include "Core/RenderInterface/RenderObject.h"
#include "Core/Utility/BoundingBox.h"
#include "Core/Utility/Color.h"

// A colour from bytes on the scale of 255.
inline Color ByteColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    Color color;
    color.SetBytes(r, g, b, a);
    return color;
}

class DisplayEntry final : public RenderObject {
public:
    static constexpr uint32_t kClassCode = MakeRenderClassCode("QVBB");

    uint32_t GetClassCode() const override { return kClassCode; }
    // Whether the renderer is handed this entry.
    bool IsShown() const noexcept { return enabled && !box.IsEmpty(); }
    bool DescribeWireBox(WireBoxRecord& record) const override
    {
        record.color = color;
        record.box = box;
        return true;
    }

    bool enabled = false;
    Color color;
    BoundingBox box;
};
