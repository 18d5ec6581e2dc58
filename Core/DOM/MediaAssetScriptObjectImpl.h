#pragma once
// The class template for media script classes that bind as assets (Music,
// Video): a component of the class's own type only (E_FAIL otherwise),
// every assignment checked as for node classes before its setter sees it,
// and `new Class(name, parent)` making a component of the class's type.
// The transport methods reach the component through Component(), which
// finds it afresh on every call, so nothing is kept of a component that
// has gone.
#include "Common/Code/HResult.h"
#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/AssetScriptObjectImpl.h"
#include "Core/DOM/MediaTransport.h"
#include "Core/DOM/NodeScriptObject.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/VirtualAssets/VAsset.h"

#include <cstdint>

template <typename Derived, typename ComponentType>
class MediaAssetScriptObjectImpl : public AssetScriptObjectImpl<Derived>, public IMediaTransport {
    using Base = AssetScriptObjectImpl<Derived>;

public:
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args)
    {
        if (tag != 0)
            return Base::Wrap(context, object);
        return NodeScriptObject::ConstructFromScript(static_cast<uint32_t>(Derived::kClassId), context, object, args);
    }

    void SetVirtualAsset(VAsset* asset) override
    {
        if (asset && asset->GetTypeCode() != static_cast<uint32_t>(Derived::kClassId))
            ThrowQVException(Derived::kModule, __LINE__, E_FAIL);
        Base::SetVirtualAsset(asset);
    }

    void SetPropertyById(int32_t id, JS::HandleValue value) override
    {
        JS::RootedValue checked(this->GetJSContext());
        if (NodeScriptObject::CheckPropertyAssignment(*this, id, value, &checked))
            Base::SetPropertyById(id, checked);
    }

protected:
    MediaAssetScriptObjectImpl(JSContext* context, JSObject* object) : Base(context, object) {}

    // The bound component; raises 0x80043C8C while unbound.
    ComponentType& Component() const
    {
        this->EnsureValid(true);
        auto* component = dynamic_cast<ComponentType*>(this->GetVirtualAsset()->GetComponent());
        if (!component)
            ThrowQVException(Derived::kModule, __LINE__, kScriptObjectError);
        return *component;
    }
};
