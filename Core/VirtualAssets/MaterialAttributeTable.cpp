/*
 * Creators for the material's attribute table and data object are set up here under the one
 * material type code.
 */
#include "Core/VirtualAssets/MaterialAttributeTable.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

namespace {
AttributeTableCreatorOf<MaterialAttributeTable> g_materialTableCreator(kTypeMaterial);
PublishableCreatorOf<MaterialPublishable> g_materialCreator(kTypeMaterial);
} // namespace
