/*
 * Makes a component from a type code or a URL and returns it in an adapter, or null when either
 * step gives nothing. Both entry points get the component from the component factory and leave the
 * adapter to Wrap.
 */
#include "Core/UCXLib/AdapterFactory.h"

#include "Core/Component/AdapterCreator.h"
#include "Core/Component/Asset.h"
#include "Core/Component/ComponentAdapter.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Utility/AssetTypeRegistry.h"

#include <memory>

namespace {
bool ServesType(uint32_t typeCode) { return AssetTypeRegistry::PartOf<AdapterCreator>(typeCode) != nullptr; }

// The adapter around a new component; the component goes when no adapter
// can be made for it.
CComponentAdapter* Wrap(CAsset* component)
{
    // Deletes the component if CreateAdapter throws or leaves the adapter null; the hold is
    // dropped only once an adapter exists.
    std::unique_ptr<CAsset> owned(component);
    CComponentAdapter* adapter = nullptr;
    CComponentFactory::Instance().CreateAdapter(component, &adapter);
    if (adapter)
        owned.release();
    return adapter;
}
} // namespace

CComponentAdapter* AdapterFactory::CreateAdapter(int32_t playerId, int32_t presentationId, uint32_t typeCode)
{
    if (!ServesType(typeCode))
        return nullptr;
    CAsset* component = nullptr;
    // A success code with a null component counts as failure too, so Wrap is not given null.
    if (CComponentFactory::Instance().Create(playerId, presentationId, typeCode, &component) < 0 || !component)
        return nullptr;
    return Wrap(component);
}

CComponentAdapter* AdapterFactory::CreateAdapterFromUrl(int32_t playerId, int32_t presentationId, uint32_t typeCode,
                                                        const WideString& url)
{
    CAsset* component = nullptr;
    if (CComponentFactory::Instance().CreateFromUrl(playerId, presentationId, typeCode, url, &component) < 0 ||
        !component)
        return nullptr;
    return Wrap(component);
}
