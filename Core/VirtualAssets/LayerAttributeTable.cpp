/*
 * Pairs the layer type code with creators for its attribute table and data object through two
 * file-local statics.
 */
#include "Core/VirtualAssets/LayerAttributeTable.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

namespace {
AttributeTableCreatorOf<LayerAttributeTable> g_layerTableCreator(kTypeLayer);
PublishableCreatorOf<LayerPublishable> g_layerCreator(kTypeLayer);
} // namespace
