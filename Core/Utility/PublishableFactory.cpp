#include "Core/Utility/PublishableFactory.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/Utility/VAssetCreator.h"

#include <algorithm>

namespace {
constexpr uint32_t kComponentTypes[] = {kTypeScene,    kTypeMaterial,       kTypeImage,    kTypeMusic,
                                        kTypeAnimationTrack, kTypeBehavior, kTypeVideo,    kTypeTextMap,
                                        kTypeLayer,    kTypeGroup,          kTypeModel,    kTypeLight,
                                        kTypeCamera,   kTypeSound};
} // namespace

PublishableFactory& PublishableFactory::Instance()
{
    // Never destroyed: a control thread left running may still use it
    // while the process exits.
    static PublishableFactory* const factory = new PublishableFactory;
    return *factory;
}

Publishable* PublishableFactory::CreatePublishable(uint32_t typeCode)
{
    if (std::find(std::begin(kComponentTypes), std::end(kComponentTypes), typeCode) == std::end(kComponentTypes))
        ThrowQVException(u"Core\\Utility\\PublishableFactory", __LINE__, MakeHResult(0x80044665));
    return PublishableCreatorRegistry::Create(typeCode);
}

VAsset* PublishableFactory::CreateVirtualAsset(uint32_t typeCode, const Publishable& data)
{
    VAssetCreator* creator = CreatorRegistry<VAssetCreator>::Find(typeCode);
    return creator ? creator->Create(data) : nullptr;
}
