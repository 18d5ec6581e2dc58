/*
 * Two statics built at start-up link the light type code to creators of its table and data.
 */
#include "Core/VirtualAssets/LightAttributeTable.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

namespace {
AttributeTableCreatorOf<LightAttributeTable> g_lightTableCreator(kTypeLight);
PublishableCreatorOf<LightPublishable> g_lightCreator(kTypeLight);
} // namespace
