#pragma once
// What a component hands to the render context each frame, known by a
// four-character class code ("QVSC", "QVLA", "QVCA", "QVLI", "QVBB", "QVMB").
// The render pass reads what it draws through the Describe calls, each
// filling the record of one kind; an object answers false for every kind it
// is not.
#include "Core/RenderInterface/RenderRecords.h"

#include <cstdint>

// The four characters packed into 32 bits, the first in the top byte.
constexpr uint32_t MakeRenderClassCode(const char (&code)[5]) noexcept
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

class RenderObject {
public:
    virtual ~RenderObject() = default;
    virtual uint32_t GetClassCode() const = 0;

    virtual bool DescribeScene(SceneRecord&) const { return false; }
    virtual bool DescribeLayer(LayerRecord&) const { return false; }
    virtual bool DescribeCamera(CameraRecord&) const { return false; }
    virtual bool DescribeLight(LightRecord&) const { return false; }
    virtual bool DescribeWireBox(WireBoxRecord&) const { return false; }
    virtual bool DescribeModel(ModelRecord&) const { return false; }
    // One subset of a model with the material it is drawn with; false when
    // no material is mapped to it.
    virtual bool DescribeSubset(int32_t, SubsetRecord&, MaterialRecord&) const { return false; }

    // A layer's items were left undrawn this frame: no camera came with them.
    virtual void OnDrawnWithoutCamera() const {}

    // Steps of asking for the memory the Describe calls will read, taken a
    // few items ahead of the drawing so that the loads of scattered objects
    // overlap: step 0 may read only the object's own lines, and each later
    // step only what the steps before asked for. Changes nothing.
    static constexpr int32_t kPrefetchSteps = 6;
    virtual void PrefetchDescription(int32_t /*step*/) const {}
};
