#pragma once
// The class template for component script classes: their objects are asset
// script objects (hooked, so assignments are recorded), with the common
// properties, methods and child collections registered before the class's
// own. A class may hide RegisterProperties, RegisterMethods and
// RegisterChildCollections (calling these first) and supplies Create, where
// Wrap makes the plain object the host asks for. A family of component
// classes with behaviour of its own (Base, an asset script object) may sit
// between the template and AssetScriptObject.
#include "Core/DOM/AssetScriptObject.h"
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"
#include "Core/ScriptEngine/ScriptClassTables.h"

#include <memory>
#include <mutex>

template <typename Derived, typename Base = AssetScriptObject>
class AssetScriptObjectImpl : public BaseScriptObjectImpl<Derived, Base> {
public:
    using ChildCollectionMap = AssetScriptObject::ChildCollectionMap;
    static constexpr bool kHooked = true;

    static void RegisterProperties(ScriptPropertyMap& properties) { AssetScriptObject::RegisterProperties(properties); }
    static void RegisterMethods(ScriptMethodList& methods) { AssetScriptObject::RegisterMethods(methods); }
    static void RegisterChildCollections(ChildCollectionMap& collections)
    {
        AssetScriptObject::RegisterChildCollections(collections);
    }
    static void PrepareClass(ScriptContext&, GlobalScriptObject&)
    {
        std::lock_guard hold(ScriptClassTables::Lock());
        if (Collections().empty())
            Derived::RegisterChildCollections(Collections());
    }

    const ChildCollectionMap& GetChildCollections() const override { return Collections(); }

    // A plain object of the class for the JSObject, with its collections.
    static Derived* Wrap(JSContext* context, JS::HandleObject object)
    {
        if (!object)
            return nullptr;
        auto made = std::make_unique<Derived>(context, object);
        made->DefineCollections();
        return made.release();
    }

protected:
    AssetScriptObjectImpl(JSContext* context, JSObject* object)
        : BaseScriptObjectImpl<Derived, Base>(context, object)
    {
    }

private:
    // Filled once per process, never emptied: every world reads the same map.
    // Never destroyed either: a control thread whose stop timed out may
    // still read it while the process ends.
    static ChildCollectionMap& Collections() noexcept
    {
        static ChildCollectionMap* const collections = new ChildCollectionMap;
        return *collections;
    }
};
