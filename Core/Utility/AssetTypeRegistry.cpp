/*
 * Answers questions about component types from a constant table, so lookups need no lock and no
 * set-up. Find and HasFlags both work on the view that leaves out the closing row, so a code
 * outside it yields null or false.
 */
#include "Core/Utility/AssetTypeRegistry.h"

#include "Core/Utility/ComponentTypeCode.h"

namespace {

using AssetTypeRegistry::Row;

constexpr const char16_t* kNoMime = nullptr;

constexpr Row kRows[] = {
    {kTypeAnimationTrack, u"AnimationTrack", kTypeFlagAsset, u"application/x-qv-track", u"application/x-qv-track"},
    {kTypeBehavior, u"Behavior", kTypeFlagAsset, u"application/x-qv-behavior", u"application/x-qv-behavior"},
    {kTypeCamera, u"Camera", kTypeFlagSceneNode, kNoMime, kNoMime},
    {kTypeGroup, u"Group", kTypeFlagSceneNode, kNoMime, kNoMime},
    {kTypeImage, u"Image", 0x10, u"image/x-qv-image-qx", u"image/x-qv-image-qj"}, // under a Material
    {kTypeLayer, u"Layer", 0x1, kNoMime, kNoMime},                                 // under the Scene
    {kTypeLight, u"Light", kTypeFlagSceneNode, kNoMime, kNoMime},
    {kTypeMaterial, u"Material", 0x8, kNoMime, kNoMime}, // under a Model
    {kTypeModel, u"Model", kTypeFlagSceneNode, u"model/x-qv-model-qx", u"model/x-qv-model-qj"},
    {kTypeScene, u"Scene", 0, kNoMime, kNoMime},
    {kTypeMusic, u"Music", kTypeFlagAsset, kNoMime, kNoMime},
    {kTypeSound, u"Sound", kTypeFlagAsset, u"audio/x-qv-sound-qx", u"audio/x-qv-sound-qj"},
    {kTypeVideo, u"Video", 0x10, kNoMime, kNoMime},
    {kTypeTextMap, u"TextMap", 0x10, u"image/x-qv-textmap", u"image/x-qv-textmap"},
    // The empty last row: no type, accepted under no parent.
    {0x800000, u"", 0, kNoMime, kNoMime},
};

// Drops the last of the 15 rows, leaving 14, so Find(0x800000) gives null. A new type must go
// above the empty row; placed below, it would be cut off itself.
constexpr std::span<const Row> kTypes(kRows, std::size(kRows) - 1);

} // namespace

std::span<const Row> AssetTypeRegistry::Types() { return kTypes; }

const Row* AssetTypeRegistry::Find(uint32_t typeCode)
{
    // Fourteen rows: a scan costs less than an index, and allocates nothing.
    for (const Row& row : kTypes)
        if (row.typeCode == typeCode)
            return &row;
    return nullptr;
}

// One shared bit is enough: mask 0x18 against Image's 0x10 gives 0x10, so true; against Layer's
// 0x1 it gives 0, so false. Scene has no flags and is false for every mask.
bool AssetTypeRegistry::HasFlags(uint32_t mask, uint32_t typeCode)
{
    const Row* row = Find(typeCode);
    return row && (row->categoryFlags & mask) != 0;
}
