#pragma once
// The class template for media script classes that bind as assets (Music,
// Video): checked asset classes whose `new Class(name, parent)` makes a
// component of the class's type. Binding is the script object they extend
// (Video extends the node's).
// The transport methods reach the component through Component(), which
// finds it afresh on every call, so nothing is kept of a component that
// has gone.
#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/CheckedAssetScriptObjectImpl.h"
#include "Core/DOM/ComponentConstruction.h"
#include "Core/DOM/MediaTransport.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/VirtualAssets/VAsset.h"

#include <cstdint>

template <typename Derived, typename ComponentType, typename Binding = AssetScriptObject>
class MediaAssetScriptObjectImpl : public CheckedAssetScriptObjectImpl<Derived, Binding>, public IMediaTransport {
    using Base = CheckedAssetScriptObjectImpl<Derived, Binding>;

public:
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args)
    {
        if (tag != 0)
            return Base::Wrap(context, object);
        return ComponentConstruction::New(static_cast<uint32_t>(Derived::kClassId), context, object, args,
                                          Derived::kModule);
    }

protected:
    MediaAssetScriptObjectImpl(JSContext* context, JSObject* object) : Base(context, object) {}

    // The bound component; raises 0x80043C8C while unbound.
    ComponentType& Component() const
    {
        this->EnsureValid(true);
        auto* component = dynamic_cast<ComponentType*>(this->LiveAsset().GetComponent());
        if (!component)
            ThrowQVException(Derived::kModule, __LINE__, kScriptObjectError);
        return *component;
    }
};
