#pragma once
// One render object as the frame walk met it: the transform, position, layer
// order and transparency in force at that point, and the layer entries the
// items are filed into.
#include "Core/RenderInterface/RenderObject.h"
#include "Core/RenderInterface/RenderTraversal.h"
#include "Core/Utility/Matrix4x4.h"
#include "Core/Utility/Vector3.h"

#include <cstdint>
#include <vector>

namespace RenderClass {
inline constexpr uint32_t kScene = MakeRenderClassCode("QVSC");
inline constexpr uint32_t kLayer = MakeRenderClassCode("QVLA");
inline constexpr uint32_t kCamera = MakeRenderClassCode("QVCA");
inline constexpr uint32_t kLight = MakeRenderClassCode("QVLI");
inline constexpr uint32_t kModel = MakeRenderClassCode("QVMB");
inline constexpr uint32_t kBoundingBox = MakeRenderClassCode("QVBB");
}  // namespace RenderClass

struct RenderItem {
    RenderItem() = default;
    // Snapshot of the walk's tops for the object, made where it is kept.
    RenderItem(RenderObject* renderObject, const RenderTraversal& traversal);

    uint32_t ClassCode() const { return object ? object->GetClassCode() : 0; }

    Matrix4x4 worldTransform;
    Vector3 position;
    int32_t drawOrder = -1;
    uint8_t transparent = 0;
    RenderObject* object = nullptr;
};

struct LayerEntry {
    RenderItem layerItem;
    RenderItem cameraItem;
    std::vector<RenderItem> items;
};
