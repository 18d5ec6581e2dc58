#pragma once
// The 32-bit type code of every component, data object and virtual asset.
// Bit 0x1000000 marks assets, 0x2000000 scene nodes, 0x20 image kinds.
#include <cstdint>

enum ComponentTypeCode : uint32_t {
    kTypeScene = 0x1000001,
    kTypeLayer = 0x3000002,
    kTypeGroup = 0x3000004,
    kTypeModel = 0x3000008,
    kTypeMaterial = 0x1000010,
    kTypeImage = 0x1000020,
    kTypeLight = 0x3000040,
    kTypeCamera = 0x3000080,
    kTypeMusic = 0x1000100,
    kTypeAnimationTrack = 0x1000200,
    kTypeBehavior = 0x1000400,
    kTypeSound = 0x3000800,
    kTypeVideo = 0x1001020,
    kTypeTextMap = 0x1004020,
};

constexpr uint32_t kTypeFlagAsset = 0x1000000;
constexpr uint32_t kTypeFlagSceneNode = 0x2000000;
constexpr uint32_t kTypeFlagImageKind = 0x20;
