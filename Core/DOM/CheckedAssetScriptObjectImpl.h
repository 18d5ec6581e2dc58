#pragma once
// The class template for component script classes that bind as plain assets
// (Image, Material): an object binds only a component of its class's type,
// and every assignment to a registered property is checked before its
// setter sees it, as for the node classes. Derived supplies kModule, the
// module its errors name. A class may have the node script object as its
// base and still bind as an asset (Video).
#include "Common/Code/HResult.h"
#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/AssetScriptObjectImpl.h"
#include "Core/DOM/CheckedPropertyAssignment.h"
#include "Core/VirtualAssets/VAsset.h"

#include <cstdint>

template <typename Derived, typename Binding = AssetScriptObject>
class CheckedAssetScriptObjectImpl : public CheckedPropertyAssignment<AssetScriptObjectImpl<Derived, Binding>> {
    using Base = CheckedPropertyAssignment<AssetScriptObjectImpl<Derived, Binding>>;

public:
    // A component of another type raises E_FAIL and leaves the binding as it was.
    void SetVirtualAsset(VAsset* asset) override
    {
        if (asset && asset->GetTypeCode() != static_cast<uint32_t>(Derived::kClassId))
            ThrowQVException(Derived::kModule, __LINE__, E_FAIL);
        Binding::SetVirtualAsset(asset);
    }

protected:
    CheckedAssetScriptObjectImpl(JSContext* context, JSObject* object) : Base(context, object) {}
};
