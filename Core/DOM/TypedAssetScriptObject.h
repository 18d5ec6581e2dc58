#pragma once
// A component script class bound to components of exactly one type: binding
// to a virtual asset whose component has another type raises E_FAIL before
// anything changes, and the class reaches its bound component typed. Derived
// names its source module (kModule) and its type code is its class id.
#include "Core/DOM/AssetScriptObjectImpl.h"

#include <cstdint>

class CAsset;

namespace TypedAssetBinding {

// Raises E_FAIL (module, line) unless the virtual asset has a component of
// the type.
void RequireComponentType(VAsset& asset, uint32_t typeCode, const char16_t* module, int32_t line);
// The bound object's component; raises 0x80043C8C while unbound.
CAsset& BoundComponent(const AssetScriptObject& object, const char16_t* module, int32_t line);

}  // namespace TypedAssetBinding

template <typename Derived, typename Component>
class TypedAssetScriptObject : public AssetScriptObjectImpl<Derived> {
public:
    void SetVirtualAsset(VAsset* asset) override
    {
        if (asset)
            TypedAssetBinding::RequireComponentType(*asset, static_cast<uint32_t>(Derived::kClassId), Derived::kModule,
                                                    __LINE__);
        AssetScriptObject::SetVirtualAsset(asset);
    }

    // The bound component; raises 0x80043C8C while unbound.
    Component& GetComponent() const
    {
        // The type was checked when the object was bound.
        return static_cast<Component&>(TypedAssetBinding::BoundComponent(*this, Derived::kModule, __LINE__));
    }

protected:
    TypedAssetScriptObject(JSContext* context, JSObject* object) : AssetScriptObjectImpl<Derived>(context, object) {}
};
