#pragma once
// The virtual asset of the Camera type.
#include "Core/VirtualAssets/CameraAttributeTable.h"
#include "Core/VirtualAssets/CVNode.h"

class CVCamera : public VAssetOf<CVCamera, CVNode, CameraAttributeTable> {
public:
    using VAssetOf::VAssetOf;

    TUVIK_CAMERA_ATTRIBUTES(TUVIK_VASSET_TYPED_ACCESS)
};
