#include "Core/Utility/AssetTypeRegistry.h"

#include "Core/Utility/ComponentTypeCode.h"

#include <gtest/gtest.h>

#include <set>

namespace {

constexpr uint32_t kAllTypes[] = {kTypeScene,    kTypeLayer, kTypeGroup, kTypeModel,          kTypeMaterial,
                                  kTypeImage,    kTypeLight, kTypeCamera, kTypeMusic,         kTypeAnimationTrack,
                                  kTypeBehavior, kTypeSound, kTypeVideo, kTypeTextMap};

// The acceptance table, parent by parent.
TEST(AssetTypeRegistry, AttachRuleTable)
{
    const std::set<uint32_t> anyComponent = {kTypeAnimationTrack, kTypeBehavior, kTypeMusic, kTypeSound};
    std::set<uint32_t> underNode = anyComponent;
    underNode.insert({kTypeCamera, kTypeGroup, kTypeLight, kTypeModel});
    std::set<uint32_t> underModel = underNode;
    underModel.insert(kTypeMaterial);
    std::set<uint32_t> underMaterial = anyComponent;
    underMaterial.insert({kTypeImage, kTypeVideo, kTypeTextMap});
    std::set<uint32_t> underScene = anyComponent;
    underScene.insert(kTypeLayer);

    const std::pair<uint32_t, std::set<uint32_t>> rules[] = {
        {kTypeScene, underScene},       {kTypeLayer, underNode},      {kTypeGroup, underNode},
        {kTypeLight, underNode},        {kTypeCamera, underNode},     {kTypeSound, underNode},
        {kTypeModel, underModel},       {kTypeMaterial, underMaterial}, {kTypeImage, anyComponent},
        {kTypeVideo, anyComponent},     {kTypeTextMap, anyComponent}, {kTypeMusic, anyComponent},
        {kTypeAnimationTrack, anyComponent}, {kTypeBehavior, anyComponent},
    };
    for (const auto& [parent, accepted] : rules)
        for (uint32_t child : kAllTypes)
            EXPECT_EQ(AssetTypeRegistry::HasFlags(parent, child), accepted.count(child) == 1)
                << std::hex << "parent " << parent << " child " << child;
}

TEST(AssetTypeRegistry, CodesWithoutRowsAndEmptyMasksAnswerFalse)
{
    for (uint32_t code : {0u, 0x1000000u, 0x3000000u, 0x800000u, 0xFFFFFFFFu})
        EXPECT_FALSE(AssetTypeRegistry::HasFlags(0xFFFFFFFFu, code)) << std::hex << code;
    for (uint32_t code : kAllTypes)
        EXPECT_FALSE(AssetTypeRegistry::HasFlags(0, code));
}

} // namespace
