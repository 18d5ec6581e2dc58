#include "Core/VirtualAssets/BaseAttributeTables.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/AttributeTableChecks.h"

#include <gtest/gtest.h>

namespace {

TEST(BaseAttributeTables, GenericNodeHasAssetAndNodeAttributes)
{
    ExpectTypeAttributes(kTypeFlagAsset | kTypeFlagSceneNode, true, {});
}

TEST(BaseAttributeTables, LevelsKeepTheirAccessorsAfterTheirLastTable)
{
    NodePublishable node(kTypeFlagAsset | kTypeFlagSceneNode);
    AttributeAccessor* position = nullptr;
    {
        NodeAttributeTable first;
        NodeAttributeTable second;
        EXPECT_EQ(first.GetCount(), 14);
        // One shared accessor: a lookup through the second rebinds the first's.
        position = first.FindById(&node, 32);
        EXPECT_EQ(position, second.FindById(&node, 32));
    }
    // An accessor handed out stays usable once every table of its level is
    // gone, and a new table hands out the same one.
    DataValueRef holder;
    position->GetValue(holder);
    EXPECT_EQ(holder.GetKind(), 3);
    NodeAttributeTable again;
    EXPECT_EQ(again.GetCount(), 14);
    EXPECT_EQ(again.FindById(&node, 32), position);
    EXPECT_EQ(again.FindById(&node, 36)->GetTypeCode(), kAttributeBool);
    EXPECT_EQ(again.FindByName(&node, "Active"), nullptr);
    EXPECT_NE(again.FindByName(&node, "active"), nullptr);
}

} // namespace
