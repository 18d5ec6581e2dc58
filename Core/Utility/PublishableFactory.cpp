#include "Core/Utility/PublishableFactory.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/VirtualAssets/CVAnimationTrack.h"
#include "Core/VirtualAssets/CVBehavior.h"
#include "Core/VirtualAssets/CVCamera.h"
#include "Core/VirtualAssets/CVGroup.h"
#include "Core/VirtualAssets/CVImage.h"
#include "Core/VirtualAssets/CVLayer.h"
#include "Core/VirtualAssets/CVLight.h"
#include "Core/VirtualAssets/CVMaterial.h"
#include "Core/VirtualAssets/CVModel.h"
#include "Core/VirtualAssets/CVMusic.h"
#include "Core/VirtualAssets/CVScene.h"
#include "Core/VirtualAssets/CVSound.h"
#include "Core/VirtualAssets/CVVideo.h"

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

namespace {
template <typename Asset>
VAsset* MakeAsset(const Publishable& data)
{
    return new (std::nothrow) Asset(data);
}
} // namespace

VAsset* PublishableFactory::CreateVirtualAsset(uint32_t typeCode, const Publishable& data)
{
    switch (typeCode) {
    case kTypeScene: return MakeAsset<CVScene>(data);
    case kTypeMaterial: return MakeAsset<CVMaterial>(data);
    case kTypeImage: return MakeAsset<CVImage>(data);
    case kTypeMusic: return MakeAsset<CVMusic>(data);
    case kTypeAnimationTrack: return MakeAsset<CVAnimationTrack>(data);
    case kTypeBehavior: return MakeAsset<CVBehavior>(data);
    case kTypeVideo: return MakeAsset<CVVideo>(data);
    case kTypeLayer: return MakeAsset<CVLayer>(data);
    case kTypeGroup: return MakeAsset<CVGroup>(data);
    case kTypeModel: return MakeAsset<CVModel>(data);
    case kTypeLight: return MakeAsset<CVLight>(data);
    case kTypeCamera: return MakeAsset<CVCamera>(data);
    case kTypeSound: return MakeAsset<CVSound>(data);
    default: return nullptr;
    }
}
