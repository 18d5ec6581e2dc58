#pragma once
// The class template for node script classes: asset script classes whose
// objects are node script objects, with the node's properties, methods and
// collections registered after the asset ones and before the class's own.
// Every assignment to a registered property is checked before its setter
// sees it, and `new` makes a component of the class's type. A component of
// another type is refused after the node's binding, and a `new` that makes
// nothing fails; both name the class's module (kModule) and its line
// (kWrongTypeLine, kNothingMadeLine), where a class does not give its own,
// a line of this file.
#include "Core/DOM/AssetScriptObjectImpl.h"
#include "Core/DOM/CheckedPropertyAssignment.h"
#include "Core/DOM/NodeScriptObject.h"
#include "Core/DOM/TypedAssetScriptObject.h"

#include <cstdint>

template <typename Derived>
class NodeScriptObjectImpl : public CheckedPropertyAssignment<AssetScriptObjectImpl<Derived, NodeScriptObject>> {
    using Base = AssetScriptObjectImpl<Derived, NodeScriptObject>;
    using Checked = CheckedPropertyAssignment<Base>;

public:
    using ChildCollectionMap = AssetScriptObject::ChildCollectionMap;

    static constexpr int32_t kWrongTypeLine = __LINE__;
    static constexpr int32_t kNothingMadeLine = __LINE__;

    static void RegisterProperties(ScriptPropertyMap& properties) { NodeScriptObject::RegisterProperties(properties); }
    static void RegisterMethods(ScriptMethodList& methods) { NodeScriptObject::RegisterMethods(methods); }
    static void RegisterChildCollections(ChildCollectionMap& collections)
    {
        NodeScriptObject::RegisterChildCollections(collections);
    }

    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args)
    {
        if (tag != 0)
            return Base::Wrap(context, object);
        return NodeScriptObject::ConstructFromScript(static_cast<uint32_t>(Derived::kClassId), Derived::kModule,
                                                     Derived::kNothingMadeLine, context, object, args);
    }

protected:
    NodeScriptObjectImpl(JSContext* context, JSObject* object) : Checked(context, object) {}

    void KeepOnlyOwnType(VAsset& asset) override
    {
        TypedAssetBinding::KeepOnlyComponentOfType(*this, asset, static_cast<uint32_t>(Derived::kClassId),
                                                   Derived::kModule, Derived::kWrongTypeLine);
    }
};
