/*
 * Registers the creators of the script type's attribute table and data object under one shared
 * type code during static initialisation.
 */
#include "Core/VirtualAssets/BehaviorAttributeTable.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

namespace {
AttributeTableCreatorOf<BehaviorAttributeTable> g_behaviorTableCreator(kTypeBehavior);
PublishableCreatorOf<BehaviorPublishable> g_behaviorCreator(kTypeBehavior);
} // namespace
