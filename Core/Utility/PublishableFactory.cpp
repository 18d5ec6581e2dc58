/*
 * Turns type codes into data objects and virtual assets for the whole process. CreatePublishable
 * checks the code against AssetTypeRegistry before it turns to the registered creators;
 * CreateVirtualAsset asks the same registry for the type's VAssetCreator.
 */
#include "Core/Utility/PublishableFactory.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/AssetTypeRegistry.h"
#include "Core/Utility/PublishableCreator.h"
#include "Core/Utility/VAssetCreator.h"

PublishableFactory& PublishableFactory::Instance()
{
    // Never destroyed: a control thread left running may still use it
    // while the process exits.
    static PublishableFactory* const factory = new PublishableFactory;
    return *factory;
}

Publishable* PublishableFactory::CreatePublishable(uint32_t typeCode)
{
    // An unknown code raises, whereas a known code whose creator is absent gives null.
    if (!AssetTypeRegistry::Find(typeCode))
        ThrowQVException(u"Core\\Utility\\PublishableFactory", __LINE__, MakeHResult(0x80044665));
    return PublishableCreatorRegistry::Create(typeCode);
}

VAsset* PublishableFactory::CreateVirtualAsset(uint32_t typeCode, const Publishable& data)
{
    VAssetCreator* creator = AssetTypeRegistry::PartOf<VAssetCreator>(typeCode);
    return creator ? creator->Create(data) : nullptr;
}
