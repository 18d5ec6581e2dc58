#pragma once
// Makes virtual assets by type code: one static creator per class,
// registered at start-up.
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/CreatorRegistry.h"

#include <cstdint>
#include <new>

class Publishable;
class VAsset;

class VAssetCreator {
public:
    explicit VAssetCreator(uint32_t typeCode) { CreatorRegistry<VAssetCreator>::Register(typeCode, this); }
    virtual ~VAssetCreator() = default;
    // A new asset from (a clone of) the data object, owned by the caller;
    // null when memory cannot be had.
    virtual VAsset* Create(const Publishable& data) = 0;
};

template <typename Asset>
class VAssetCreatorOf final : public VAssetCreator {
public:
    using VAssetCreator::VAssetCreator;
    VAsset* Create(const Publishable& data) override { return new (std::nothrow) Asset(data); }
};
