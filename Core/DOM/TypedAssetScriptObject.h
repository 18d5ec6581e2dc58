#pragma once
// A component script class bound to components of exactly one type: the
// object binds first, then checks the bound component's type; one of
// another type raises E_FAIL, naming the class's module (kModule) and line
// (kWrongTypeLine), and leaves the object unbound. The class reaches its
// bound component typed; its type code is its class id.
#include "Core/DOM/AssetScriptObjectImpl.h"

#include <cstdint>

class CAsset;

namespace TypedAssetBinding {

// For an object that has just bound the virtual asset: unless the asset's
// component is of the type, the object lets go of it and E_FAIL (module,
// line) is raised.
void KeepOnlyComponentOfType(AssetScriptObject& object, VAsset& asset, uint32_t typeCode, const char16_t* module,
                             int32_t line);
// The bound object's component; raises 0x80043C8C while unbound.
CAsset& BoundComponent(const AssetScriptObject& object, const char16_t* module, int32_t line);

}  // namespace TypedAssetBinding

template <typename Derived, typename Component>
class TypedAssetScriptObject : public AssetScriptObjectImpl<Derived> {
public:
    void SetVirtualAsset(VAsset* asset) override
    {
        AssetScriptObject::SetVirtualAsset(asset);
        if (asset)
            TypedAssetBinding::KeepOnlyComponentOfType(*this, *asset, static_cast<uint32_t>(Derived::kClassId),
                                                       Derived::kModule, Derived::kWrongTypeLine);
    }

    // The bound component; raises 0x80043C8C while unbound.
    Component& GetComponent() const
    {
        // No object stays bound to a component of another type.
        return static_cast<Component&>(TypedAssetBinding::BoundComponent(*this, Derived::kModule, __LINE__));
    }

protected:
    TypedAssetScriptObject(JSContext* context, JSObject* object) : AssetScriptObjectImpl<Derived>(context, object) {}
};
