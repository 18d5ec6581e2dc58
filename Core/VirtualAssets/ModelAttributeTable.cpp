/*
 * The model type code gets its table creator and its data object creator from these two static
 * objects.
 */
#include "Core/VirtualAssets/ModelAttributeTable.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

namespace {
AttributeTableCreatorOf<ModelAttributeTable> g_modelTableCreator(kTypeModel);
PublishableCreatorOf<ModelPublishable> g_modelCreator(kTypeModel);
} // namespace
