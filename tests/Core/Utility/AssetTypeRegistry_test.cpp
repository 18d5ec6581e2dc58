/*
 * Checks the table that names the component types, decides which type may be attached under which,
 * and holds parts that other layers fill in. HasFlags takes the parent first and the child second.
 * Find looks up a row by its code, and PartOf reads a registered part only where such a row
 * exists. The parts live in a shared CreatorRegistry, so the test that registers some clears them
 * again.
 */
#include "Core/Utility/AssetTypeRegistry.h"

#include "Core/Utility/ComponentTypeCode.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <utility>

namespace {

// Serves as the list of children for every parent in the rule table, so a type left out here would
// go unchecked.
constexpr uint32_t kAllTypes[] = {kTypeScene,    kTypeLayer, kTypeGroup, kTypeModel,          kTypeMaterial,
                                  kTypeImage,    kTypeLight, kTypeCamera, kTypeMusic,         kTypeAnimationTrack,
                                  kTypeBehavior, kTypeSound, kTypeVideo, kTypeTextMap};

// The acceptance table, parent by parent.
TEST(AssetTypeRegistry, AttachRuleTable)
{
    // These four are accepted under every parent, and the other sets are built on them. A node
    // adds four more for 8, a model has 9 with the material, a material takes 7 and a scene 5.
    const std::set<uint32_t> anyComponent = {kTypeAnimationTrack, kTypeBehavior, kTypeMusic, kTypeSound};
    std::set<uint32_t> underNode = anyComponent;
    underNode.insert({kTypeCamera, kTypeGroup, kTypeLight, kTypeModel});
    std::set<uint32_t> underModel = underNode;
    underModel.insert(kTypeMaterial);
    std::set<uint32_t> underMaterial = anyComponent;
    underMaterial.insert({kTypeImage, kTypeVideo, kTypeTextMap});
    std::set<uint32_t> underScene = anyComponent;
    underScene.insert(kTypeLayer);

    // Sound stands with the nodes and accepts cameras, groups, lights and models, while music
    // takes only the four common types.
    const std::pair<uint32_t, std::set<uint32_t>> rules[] = {
        {kTypeScene, underScene},       {kTypeLayer, underNode},      {kTypeGroup, underNode},
        {kTypeLight, underNode},        {kTypeCamera, underNode},     {kTypeSound, underNode},
        {kTypeModel, underModel},       {kTypeMaterial, underMaterial}, {kTypeImage, anyComponent},
        {kTypeVideo, anyComponent},     {kTypeTextMap, anyComponent}, {kTypeMusic, anyComponent},
        {kTypeAnimationTrack, anyComponent}, {kTypeBehavior, anyComponent},
    };
    // All 14 parents are tried with all 14 children, 196 pairs, so refusals are checked as
    // strictly as acceptances. For example, a scene accepts a layer but not a model, and a layer
    // does not accept another layer.
    for (const auto& [parent, accepted] : rules)
        for (uint32_t child : kAllTypes)
            EXPECT_EQ(AssetTypeRegistry::HasFlags(parent, child), accepted.count(child) == 1)
                << std::hex << "parent " << parent << " child " << child;
}

TEST(AssetTypeRegistry, CodesWithoutRowsAndEmptyMasksAnswerFalse)
{
    // The parent has every bit set, so a false answer can only come from the child code having no
    // row.
    for (uint32_t code : {0u, 0x1000000u, 0x3000000u, 0x800000u, 0xFFFFFFFFu})
        EXPECT_FALSE(AssetTypeRegistry::HasFlags(0xFFFFFFFFu, code)) << std::hex << code;
    // The other way round: each child has a row, but a parent without bits matches none of them.
    for (uint32_t code : kAllTypes)
        EXPECT_FALSE(AssetTypeRegistry::HasFlags(0, code));
}

TEST(AssetTypeRegistry, RowsNameTheFourteenTypesAndNoOtherCode)
{
    // Listed in the order of the registry's rows, since the loop compares by position. A new type
    // has to be added at the same place in both.
    const std::pair<uint32_t, std::u16string_view> names[] = {
        {kTypeAnimationTrack, u"AnimationTrack"}, {kTypeBehavior, u"Behavior"}, {kTypeCamera, u"Camera"},
        {kTypeGroup, u"Group"},                   {kTypeImage, u"Image"},       {kTypeLayer, u"Layer"},
        {kTypeLight, u"Light"},                   {kTypeMaterial, u"Material"}, {kTypeModel, u"Model"},
        {kTypeScene, u"Scene"},                   {kTypeMusic, u"Music"},       {kTypeSound, u"Sound"},
        {kTypeVideo, u"Video"},                   {kTypeTextMap, u"TextMap"},
    };
    // Equal sizes are required first, because the loop indexes the registry's rows by the length
    // of this list.
    ASSERT_EQ(AssetTypeRegistry::Types().size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(AssetTypeRegistry::Types()[i].typeCode, names[i].first) << i;
        // Looks the same type up by code, so position and search have to agree on the row.
        const AssetTypeRegistry::Row* row = AssetTypeRegistry::Find(names[i].first);
        ASSERT_NE(row, nullptr) << std::hex << names[i].first;
        EXPECT_EQ(row->name, names[i].second);
    }
    for (uint32_t code : {0u, 0x1000000u, 0x3000000u, 0x800000u, 0x3000003u})
        EXPECT_EQ(AssetTypeRegistry::Find(code), nullptr) << std::hex << code;
}

// A part some layer fills into the rows.
struct TestPart {
    // Not called here, since the test only compares the address of the part.
    void* Create(void*) { return nullptr; }
};

TEST(AssetTypeRegistry, APartIsReadOnlyFromTheRowOfAComponentType)
{
    TestPart part;
    CreatorRegistry<TestPart>::Register(kTypeModel, &part);
    // This combination of flags is not a component type and has no row. The part is registered
    // under it, yet PartOf must answer null.
    CreatorRegistry<TestPart>::Register(kTypeFlagAsset | kTypeFlagSceneNode, &part);
    EXPECT_EQ(AssetTypeRegistry::PartOf<TestPart>(kTypeModel), &part);
    // The opposite case: a group has a row, but no part was registered for it.
    EXPECT_EQ(AssetTypeRegistry::PartOf<TestPart>(kTypeGroup), nullptr);
    EXPECT_EQ(AssetTypeRegistry::PartOf<TestPart>(kTypeFlagAsset | kTypeFlagSceneNode), nullptr);
    // The registry keeps the address of a local variable, so both entries must be cleared before
    // the test returns and the part is gone.
    CreatorRegistry<TestPart>::Replace(kTypeModel, nullptr);
    CreatorRegistry<TestPart>::Replace(kTypeFlagAsset | kTypeFlagSceneNode, nullptr);
}

} // namespace
