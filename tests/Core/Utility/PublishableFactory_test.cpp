/*
 * Checks how type codes lead to objects: the factory makes a publishable for a concrete component
 * type and raises for any other code tried here, while the creator registries beneath it answer
 * null. The per-type registry is walked as well, to see that its rows carry their creators.
 * Objects made are owned by the caller, so the tests put them into unique pointers.
 */
#include "Core/Utility/PublishableFactory.h"

#include "Core/Utility/AssetTypeRegistry.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/Utility/VAssetCreator.h"
#include "Core/VirtualAssets/AnimationTrackPublishable.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"
#include "Core/VirtualAssets/BehaviorPublishable.h"
#include "Core/VirtualAssets/CameraPublishable.h"
#include "Core/VirtualAssets/GroupPublishable.h"
#include "Core/VirtualAssets/ImagePublishable.h"
#include "Core/VirtualAssets/LayerPublishable.h"
#include "Core/VirtualAssets/LightPublishable.h"
#include "Core/VirtualAssets/MaterialPublishable.h"
#include "Core/VirtualAssets/ModelPublishable.h"
#include "Core/VirtualAssets/MusicPublishable.h"
#include "Core/VirtualAssets/ScenePublishable.h"
#include "Core/VirtualAssets/SoundPublishable.h"
#include "Core/VirtualAssets/TextMapPublishable.h"
#include "Core/VirtualAssets/VideoPublishable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Asks for the real class through dynamic_cast, because an object can report the right type code
// and still be of the wrong class. A null pointer answers false.
template <typename T>
bool IsA(Publishable* p)
{
    return dynamic_cast<T*>(p) != nullptr;
}

TEST(PublishableFactory, MakesTheClassOfEachComponentType)
{
    // Each code is paired with the test for its class; a new component type needs a pair here to
    // be covered.
    const std::pair<uint32_t, std::function<bool(Publishable*)>> cases[] = {
        {kTypeScene, IsA<ScenePublishable>},       {kTypeMaterial, IsA<MaterialPublishable>},
        {kTypeImage, IsA<ImagePublishable>},       {kTypeMusic, IsA<MusicPublishable>},
        {kTypeAnimationTrack, IsA<AnimationTrackPublishable>}, {kTypeBehavior, IsA<BehaviorPublishable>},
        {kTypeVideo, IsA<VideoPublishable>},       {kTypeTextMap, IsA<TextMapPublishable>},
        {kTypeLayer, IsA<LayerPublishable>},       {kTypeGroup, IsA<GroupPublishable>},
        {kTypeModel, IsA<ModelPublishable>},       {kTypeLight, IsA<LightPublishable>},
        {kTypeCamera, IsA<CameraPublishable>},     {kTypeSound, IsA<SoundPublishable>},
    };
    for (const auto& [code, isRightClass] : cases) {
        std::unique_ptr<Publishable> made(PublishableFactory::Instance().CreatePublishable(code));
        ASSERT_TRUE(made) << std::hex << code;
        EXPECT_EQ(made->GetTypeCode(), code);
        EXPECT_TRUE(isRightClass(made.get())) << std::hex << code;
        // Clones keep their class and code.
        std::unique_ptr<Publishable> clone(made->Clone());
        EXPECT_EQ(clone->GetTypeCode(), code);
        EXPECT_TRUE(isRightClass(clone.get())) << std::hex << code;
    }
    // The factory is a single shared object, so repeated calls answer the same address.
    EXPECT_EQ(&PublishableFactory::Instance(), &PublishableFactory::Instance());
}

// Each type fills its data-object creator into its row, and each but the
// TextMap its virtual-asset creator.
TEST(PublishableFactory, EveryTypeFillsItsCreatorsIntoItsRow)
{
    // The loop goes over the registry's own rows rather than a fixed list, so a type added there
    // is checked without touching this test.
    for (const AssetTypeRegistry::Row& row : AssetTypeRegistry::Types()) {
        EXPECT_NE(AssetTypeRegistry::PartOf<PublishableCreator>(row.typeCode), nullptr) << std::hex << row.typeCode;
        // Comparing the two truth values checks both directions: it fails if another type lacks
        // its virtual-asset creator, and also if TextMap gains one.
        EXPECT_EQ(AssetTypeRegistry::PartOf<VAssetCreator>(row.typeCode) != nullptr, row.typeCode != kTypeTextMap)
            << std::hex << row.typeCode;
    }
}

// A creator that fails makes nothing, and the failure goes no further.
class FailingCreator final : public PublishableCreator {
public:
    using PublishableCreator::PublishableCreator;
    Publishable* Create(void*) override { ThrowQVException(u"test", 1, E_FAIL); }
};

TEST(CreatorRegistries, ACreatorThatRaisesMakesNothing)
{
    constexpr uint32_t kUnusedCode = 0x7000000;
    FailingCreator failing(kUnusedCode);
    // The pointer starts as a non-null dummy that is never followed, so the null seen afterwards
    // must have come from the call.
    Publishable* made = reinterpret_cast<Publishable*>(1);
    EXPECT_NO_THROW(made = PublishableCreatorRegistry::Create(kUnusedCode));
    EXPECT_EQ(made, nullptr);
    // The creator is a local of this test, so the entry for its code is set to null before it goes
    // out of scope; a pointer left in the registry would dangle.
    CreatorRegistry<PublishableCreator>::Replace(kUnusedCode, nullptr);
}

TEST(PublishableFactory, FamilyCodesAndUnknownCodesRaise)
{
    for (uint32_t code : {0u, 0x1000000u, 0x3000000u, 0x800000u}) {
        try {
            // The call is expected to raise before there is anything to delete; the delete only
            // frees the object if one is made after all, just before the failure is recorded.
            delete PublishableFactory::Instance().CreatePublishable(code);
            ADD_FAILURE() << std::hex << code;
        } catch (const CQVExceptionClass& e) {
            EXPECT_EQ(e.GetCode(), MakeHResult(0x80044665));
            EXPECT_EQ(e.GetFile(), WideString(u"Core\\Utility\\PublishableFactory"));
        }
    }
}

// Asked directly, the registry does make a plain node for the asset and scene-node flags together,
// but answers null for the asset flag alone and for zero.
TEST(CreatorRegistries, FamilyCodesAndTypesWithoutTables)
{
    std::unique_ptr<Publishable> node(PublishableCreatorRegistry::Create(kTypeFlagAsset | kTypeFlagSceneNode));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetTypeCode(), kTypeFlagAsset | kTypeFlagSceneNode);
    EXPECT_EQ(PublishableCreatorRegistry::Create(kTypeFlagAsset), nullptr);
    EXPECT_EQ(PublishableCreatorRegistry::Create(0), nullptr);

    // TextMap has no attribute table. The asset flag has one with 9 attributes, although no
    // publishable can be made from that flag alone.
    EXPECT_EQ(AttributeTableRegistry::Create(kTypeTextMap), nullptr);
    std::unique_ptr<AttributeTable> asset(AttributeTableRegistry::Create(kTypeFlagAsset));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->GetCount(), 9);
}

} // namespace
