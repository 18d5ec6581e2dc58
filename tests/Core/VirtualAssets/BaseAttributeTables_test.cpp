#include "Core/VirtualAssets/BaseAttributeTables.h"

#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/AttributeTableChecks.h"

#include <gtest/gtest.h>

namespace {

TEST(BaseAttributeTables, GenericNodeHasAssetAndNodeAttributes)
{
    ExpectTypeAttributes(kTypeFlagAsset | kTypeFlagSceneNode, true, {});
}

TEST(BaseAttributeTables, LevelsRegisterAgainAfterTheirLastTable)
{
    NodePublishable node(kTypeFlagAsset | kTypeFlagSceneNode);
    {
        NodeAttributeTable first;
        NodeAttributeTable second;
        EXPECT_EQ(first.GetCount(), 14);
        // One shared accessor: a lookup through the second rebinds the first's.
        EXPECT_EQ(first.FindById(&node, 32), second.FindById(&node, 32));
    }
    EXPECT_TRUE(NodeAttributeTable::State().ids.empty());
    NodeAttributeTable again;
    EXPECT_EQ(again.GetCount(), 14);
    EXPECT_EQ(again.FindById(&node, 36)->GetTypeCode(), kAttributeBool);
    EXPECT_EQ(again.FindByName(&node, "Active"), nullptr);
    EXPECT_NE(again.FindByName(&node, "active"), nullptr);
}

} // namespace
