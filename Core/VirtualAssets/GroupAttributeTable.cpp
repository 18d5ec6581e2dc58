/*
 * Constructs two file-local creators during static initialization, tying the group's table and
 * data object to kTypeGroup.
 */
#include "Core/VirtualAssets/GroupAttributeTable.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"

namespace {
AttributeTableCreatorOf<GroupAttributeTable> g_groupTableCreator(kTypeGroup);
PublishableCreatorOf<GroupPublishable> g_groupCreator(kTypeGroup);
} // namespace
