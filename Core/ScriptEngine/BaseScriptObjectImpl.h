#pragma once
// Turns a native script class into a class scripts see. The class (Derived)
// supplies its script name (kScriptName), class id (kClassId), whether
// scripts may construct it with new (kConstructible) and
//   static BaseScriptObject* Create(int32_t tag, JSContext*, JS::HandleObject, const JS::HandleValueArray&);
// and may hide RegisterMethods and PrepareClass. A family of classes with
// behaviour of its own (Base, derived from BaseScriptObject) sits between the
// template and BaseScriptObject. The template keeps the
// class's tables, publishes the class on a world, binds every new JSObject
// of the class to a native object made by Create, and makes the named and
// unnamed objects the host asks for.
#include "Core/ScriptEngine/BaseScriptObject.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/ScriptClassSupport.h"
#include "Core/ScriptEngine/ScriptClassTables.h"
#include "Core/ScriptEngine/ScriptContext.h"
#include "Core/ScriptEngine/ScriptErrorGuard.h"
#include "Core/ScriptEngine/ScriptMethodDescriptor.h"
#include "Core/ScriptEngine/ScriptObjectProxy.h"
#include "Core/ScriptEngine/ScriptPropertyDescriptor.h"
#include "Core/ScriptEngine/ScriptThreadRuntime.h"

#include <cstdint>
#include <mutex>

template <typename Derived, typename Base = BaseScriptObject>
class BaseScriptObjectImpl : public Base {
public:
    static constexpr bool kHooked = false;

    static const JSClass* Class() noexcept
    {
        if constexpr (Derived::kHooked) {
            static constexpr JSClass jsClass = ScriptObjectProxy::HookedClass(Derived::kScriptName);
            return &jsClass;
        } else {
            static const JSClass jsClass = {Derived::kScriptName,     BaseScriptObject::kClassFlags,
                                            BaseScriptObject::ClassOps(), nullptr,
                                            BaseScriptObject::ClassExtension(), nullptr};
            return &jsClass;
        }
    }

    // Publishes the class on the context's world: its prototype (bound to a
    // native object under tag 1) with the class's methods, registered by
    // class id on the global object. Null when the engine refuses the class.
    static BaseScriptObject* InitClass(ScriptContext* context, BaseScriptObject* parentPrototype)
    {
        if (!context)
            ScriptClassSupport::Raise(165);
        GlobalScriptObject& global = ScriptContext::GetGlobal(context);
        {
            std::lock_guard hold(ScriptClassTables::Lock());
            if (Properties().empty())
                Derived::RegisterProperties(Properties());
            if (Methods().empty())
                Derived::RegisterMethods(Methods());
        }
        Derived::PrepareClass(*context, global);
        JSContext* cx = context->GetJSContext();
        JS::RootedObject globalObject(cx, global.GetJSObject());
        JSAutoRealm realm(cx, globalObject);
        JS::RootedObject parent(cx, parentPrototype ? parentPrototype->GetJSObject() : JS::GetRealmObjectPrototype(cx));
        JS::RootedObject prototype(cx, ScriptClassSupport::NewObjectOfClass(cx, Class(), parent));
        if (!prototype ||
            !ScriptClassSupport::PublishClass(cx, globalObject, Derived::kScriptName, prototype,
                                              Derived::kConstructible ? &Constructor : nullptr))
            return nullptr;
        BaseScriptObject::SetPrivateTag(prototype, 1);
        Bind(cx, prototype, JS::HandleValueArray::empty());
        BaseScriptObject* native = BaseScriptObject::FromJSObject(prototype);
        if (native)
            ScriptClassSupport::DefineProperties(*native, Properties());
        ScriptClassSupport::DefineMethods(cx, prototype, Class(), Methods());
        if (native)
            global.RegisterClassPrototype(Derived::kClassId, native);
        return native;
    }

    // The native behind `new`. Only `new` on this very constructor makes an
    // object: a plain call, a call with another `this` (.call, .apply) or a
    // construction for another new target is refused before anything is
    // touched.
    static bool Constructor(JSContext* cx, unsigned argc, JS::Value* vp)
    {
        const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
        // The result slot holds the callee until it is set.
        JS::RootedObject callee(cx, &args.callee());
        const bool constructing = args.isConstructing();
        const bool ownConstruction = constructing && &args.newTarget().toObject() == callee.get();
        args.rval().setUndefined();
        if (!ScriptThreadRuntime::AdmitsNative(cx))
            return false;
        RunReportingErrors(cx, [&] {
            if (!constructing)
                ScriptClassSupport::Raise(488);
            JS::RootedObject prototype(cx, ScriptClassSupport::ConstructorPrototype(cx, callee));
            JS::RootedObject object(cx, ScriptClassSupport::NewObjectOfClass(cx, Class(), prototype));
            if (!object)
                return;
            // `new` answers an object in any case; refused, it has no native object.
            args.rval().setObject(*object);
            if (!ownConstruction)
                ScriptClassSupport::Raise(488);
            Bind(cx, object, args);
        });
        return ScriptThreadRuntime::EndOfNative(cx, true);
    }

    // A named object of the class on the parent (the global object without
    // one), under the class's script name when the name is null.
    static BaseScriptObject* DefineObject(ScriptContext& context, BaseScriptObject* parent, const char* name,
                                          BaseScriptObject* prototype)
    {
        JSContext* cx = context.GetJSContext();
        BaseScriptObject* made = nullptr;
        RunReportingErrors(cx, [&] {
            GlobalScriptObject& global = ScriptContext::GetGlobal(&context);
            JSAutoRealm realm(cx, global.GetJSObject());
            JS::RootedObject proto(cx, prototype ? prototype->GetJSObject()
                                                 : ScriptClassSupport::RegisteredPrototype(context, Derived::kClassId));
            JS::RootedObject owner(cx, parent ? parent->GetJSObject() : global.GetJSObject());
            JS::RootedObject object(cx, ScriptClassSupport::DefineNamedObject(
                                            cx, owner, name ? name : Derived::kScriptName, Class(), proto));
            if (!object)
                return;
            BaseScriptObject::SetPrivateTag(object, 2);
            Bind(cx, object, JS::HandleValueArray::empty());
            made = BaseScriptObject::FromJSObject(object);
        });
        return made;
    }

    // An unnamed object of the class; null when the class is not published
    // on the context's world. The caller roots it to keep it.
    static BaseScriptObject* NewObject(ScriptContext& context, BaseScriptObject* /*parent*/)
    {
        JSContext* cx = context.GetJSContext();
        BaseScriptObject* made = nullptr;
        RunReportingErrors(cx, [&] {
            JSAutoRealm realm(cx, ScriptContext::GetGlobal(&context).GetJSObject());
            JS::RootedObject proto(cx, ScriptClassSupport::RegisteredPrototype(context, Derived::kClassId));
            if (!proto)
                return;
            JS::RootedObject object(cx, ScriptClassSupport::NewObjectOfClass(cx, Class(), proto));
            if (!object)
                return;
            BaseScriptObject::SetPrivateTag(object, 3);
            Bind(cx, object, JS::HandleValueArray::empty());
            made = BaseScriptObject::FromJSObject(object);
        });
        return made;
    }

    // Empties the class's tables, unless a script world still uses them.
    static void ReleaseStatics()
    {
        std::lock_guard hold(ScriptClassTables::Lock());
        if (ScriptClassTables::LiveWorlds() > 0)
            return;
        Properties().clear();
        Methods().clear();
    }

    // The value type of the tiny id's descriptor; 0 when there is none.
    static int32_t GetPropertyKind(int8_t tinyId)
    {
        const auto found = Properties().find(tinyId);
        return found == Properties().end() ? 0 : static_cast<int32_t>(found->second->valueType);
    }

    const JSClass* GetJSClass() const override { return Class(); }
    int32_t GetClassId() const override { return Derived::kClassId; }
    BaseScriptObject* Construct(JSContext* cx, JS::HandleObject object, const JS::HandleValueArray& args) override
    {
        RunReportingErrors(cx, [&] { Bind(cx, object, args); });
        return BaseScriptObject::FromJSObject(object);
    }
    void ReleaseClassStatics() override { ReleaseStatics(); }
    const ScriptPropertyDescriptor* FindPropertyDescriptor(int8_t tinyId) const override
    {
        const auto found = Properties().find(tinyId);
        return found == Properties().end() ? nullptr : found->second.get();
    }
    // The tiny-id properties: by the descriptor's getter and setter; nothing
    // while the class's tables are empty.
    void GetPropertyById(int32_t id, JS::MutableHandleValue value) override
    {
        if (const ScriptPropertyDescriptor* descriptor = FindPropertyDescriptor(static_cast<int8_t>(id)))
            ScriptClassSupport::GetByDescriptor(*this, *descriptor, static_cast<int8_t>(id), value);
    }
    void SetPropertyById(int32_t id, JS::HandleValue value) override
    {
        if (const ScriptPropertyDescriptor* descriptor = FindPropertyDescriptor(static_cast<int8_t>(id)))
            ScriptClassSupport::SetByDescriptor(*this, *descriptor, static_cast<int8_t>(id), value);
    }

    static const ScriptMethodList& GetMethods() noexcept { return Methods(); }
    static const ScriptPropertyMap& GetProperties() noexcept { return Properties(); }

    // What a class supplies when it has nothing of its own.
    static void RegisterProperties(ScriptPropertyMap&) {}
    static void RegisterMethods(ScriptMethodList&) {}
    static void PrepareClass(ScriptContext&, GlobalScriptObject&) {}

protected:
    BaseScriptObjectImpl(JSContext* context, JSObject* object) : Base(context, object) {}

private:
    // Never destroyed: a control thread whose stop timed out may still read
    // the class's tables while the process ends.
    static ScriptPropertyMap& Properties() noexcept
    {
        static ScriptPropertyMap* const properties = new ScriptPropertyMap;
        return *properties;
    }
    static ScriptMethodList& Methods() noexcept
    {
        static ScriptMethodList* const methods = new ScriptMethodList;
        return *methods;
    }

    // The class's Create for the object under its construction tag; its
    // result becomes the object's native object.
    static void Bind(JSContext* cx, JS::HandleObject object, const JS::HandleValueArray& args)
    {
        // Only a JSObject of this class has the slot the native object goes in.
        if (object && !BaseScriptObject::IsUnboundOfClass(object, Class()))
            ScriptClassSupport::Raise(488);
        const int32_t tag = ScriptClassSupport::ConstructionTag(object);
        BaseScriptObject* native = Derived::Create(tag, cx, object, args);
        if (object)
            BaseScriptObject::SetPrivate(object, native);
    }
};
