#include "Core/Utility/AssetTypeRegistry.h"

#include "Core/Utility/ComponentTypeCode.h"

#include <map>

namespace {

using AssetTypeRegistry::Row;

constexpr Row kRows[] = {
    {kTypeAnimationTrack, u"AnimationTrack", kTypeFlagAsset},
    {kTypeBehavior, u"Behavior", kTypeFlagAsset},
    {kTypeCamera, u"Camera", kTypeFlagSceneNode},
    {kTypeGroup, u"Group", kTypeFlagSceneNode},
    {kTypeImage, u"Image", 0x10},  // under a Material
    {kTypeLayer, u"Layer", 0x1},   // under the Scene
    {kTypeLight, u"Light", kTypeFlagSceneNode},
    {kTypeMaterial, u"Material", 0x8}, // under a Model
    {kTypeModel, u"Model", kTypeFlagSceneNode},
    {kTypeScene, u"Scene", 0},
    {kTypeMusic, u"Music", kTypeFlagAsset},
    {kTypeSound, u"Sound", kTypeFlagAsset},
    {kTypeVideo, u"Video", 0x10},
    {kTypeTextMap, u"TextMap", 0x10},
    {0x800000, u"", 0},
};

const Row* FindRow(uint32_t typeCode)
{
    // Built on first use; constant afterwards (static initialisation is
    // thread-safe). Never destroyed: a control thread left running may still
    // look types up while the process exits.
    static const auto* const index = [] {
        auto* built = new std::map<uint32_t, const Row*>;
        for (const Row& row : kRows)
            built->emplace(row.typeCode, &row);
        return built;
    }();
    const auto found = index->find(typeCode);
    return found == index->end() ? nullptr : found->second;
}

} // namespace

bool AssetTypeRegistry::HasFlags(uint32_t mask, uint32_t typeCode)
{
    const Row* row = FindRow(typeCode);
    return row && (row->categoryFlags & mask) != 0;
}
