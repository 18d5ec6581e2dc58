#pragma once
// The image attributes by id, name and position; also the level below the
// video table.
#include "Core/VirtualAssets/BaseAttributeTables.h"
#include "Core/VirtualAssets/ImagePublishable.h"

class ImageAttributeTable : public AttributeTableLevel<ImageAttributeTable, AssetAttributeTable> {
public:
    using Owner = ImagePublishable;
    static void RegisterAttributes(AttributeRegistrar& registrar) { TUVIK_IMAGE_ATTRIBUTES(TUVIK_ATTRIBUTE_REGISTER) }
};
