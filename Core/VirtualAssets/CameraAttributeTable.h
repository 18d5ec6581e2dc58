#pragma once
// The camera's own attribute level of the table.
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "Core/VirtualAssets/CameraPublishable.h"

class CameraAttributeTable : public AttributeTableLevel<CameraAttributeTable, NodeAttributeTable> {
public:
    using Owner = CameraPublishable;
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_CAMERA_ATTRIBUTES(TUVIK_ATTRIBUTE_REGISTER) }
};
