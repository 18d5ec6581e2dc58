#include "Core/ScriptEngine/ScriptObjectProxy.h"

#include "Core/ScriptEngine/BaseScriptObject.h"

#include <js/Wrapper.h>

// Forwards everything to the target; a read or write whose receiver is the
// proxy itself (not an object that inherits from it, which sees its own
// access) tells the native object once the ordinary behaviour is done.
// Before any look at a property, or a listing of them, the native object
// defines the properties it holds back until then.
class ScriptObjectProxyHandler final : public js::ForwardingProxyHandler {
public:
    static const ScriptObjectProxyHandler& instance;

    bool getOwnPropertyDescriptor(JSContext* context, JS::HandleObject proxy, JS::HandleId id,
                                  JS::MutableHandle<mozilla::Maybe<JS::PropertyDescriptor>> descriptor) const override
    {
        return BaseScriptObject::DefinePendingHook(context, proxy, id) &&
               ForwardingProxyHandler::getOwnPropertyDescriptor(context, proxy, id, descriptor);
    }
    bool defineProperty(JSContext* context, JS::HandleObject proxy, JS::HandleId id,
                        JS::Handle<JS::PropertyDescriptor> descriptor, JS::ObjectOpResult& result) const override
    {
        return BaseScriptObject::DefinePendingHook(context, proxy, id) && TellOfNewKey(context, proxy, id) &&
               ForwardingProxyHandler::defineProperty(context, proxy, id, descriptor, result);
    }
    bool ownPropertyKeys(JSContext* context, JS::HandleObject proxy, JS::MutableHandleIdVector keys) const override
    {
        return BaseScriptObject::DefinePendingHook(context, proxy, JS::VoidHandlePropertyKey) &&
               ForwardingProxyHandler::ownPropertyKeys(context, proxy, keys);
    }
    bool delete_(JSContext* context, JS::HandleObject proxy, JS::HandleId id, JS::ObjectOpResult& result) const override
    {
        return BaseScriptObject::DefinePendingHook(context, proxy, id) &&
               ForwardingProxyHandler::delete_(context, proxy, id, result);
    }
    bool enumerate(JSContext* context, JS::HandleObject proxy, JS::MutableHandleIdVector keys) const override
    {
        return BaseScriptObject::DefinePendingHook(context, proxy, JS::VoidHandlePropertyKey) &&
               ForwardingProxyHandler::enumerate(context, proxy, keys);
    }
    // What it holds back goes on while the object can still take it.
    bool preventExtensions(JSContext* context, JS::HandleObject proxy, JS::ObjectOpResult& result) const override
    {
        return BaseScriptObject::DefinePendingHook(context, proxy, JS::VoidHandlePropertyKey) &&
               ForwardingProxyHandler::preventExtensions(context, proxy, result);
    }
    bool has(JSContext* context, JS::HandleObject proxy, JS::HandleId id, bool* found) const override
    {
        return BaseScriptObject::DefinePendingHook(context, proxy, id) &&
               ForwardingProxyHandler::has(context, proxy, id, found);
    }
    bool hasOwn(JSContext* context, JS::HandleObject proxy, JS::HandleId id, bool* found) const override
    {
        return BaseScriptObject::DefinePendingHook(context, proxy, id) &&
               ForwardingProxyHandler::hasOwn(context, proxy, id, found);
    }
    bool getOwnEnumerablePropertyKeys(JSContext* context, JS::HandleObject proxy,
                                      JS::MutableHandleIdVector keys) const override
    {
        return BaseScriptObject::DefinePendingHook(context, proxy, JS::VoidHandlePropertyKey) &&
               ForwardingProxyHandler::getOwnEnumerablePropertyKeys(context, proxy, keys);
    }
    bool get(JSContext* context, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
             JS::MutableHandleValue value) const override;
    bool set(JSContext* context, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue value,
             JS::HandleValue receiver, JS::ObjectOpResult& result) const override;
    // The native object is queued for deletion on the owner thread.
    bool finalizeInBackground(const JS::Value&) const override { return false; }
    void finalize(JS::GCContext* gcx, JSObject* proxy) const override { BaseScriptObject::FinalizeHook(gcx, proxy); }
    size_t objectMoved(JSObject* proxy, JSObject* old) const override
    {
        return BaseScriptObject::ObjectMovedHook(proxy, old);
    }

private:
    static const char family;
    ScriptObjectProxyHandler() : js::ForwardingProxyHandler(&family) {}

    static bool IsOwnAccess(JS::HandleObject proxy, JS::HandleValue receiver) noexcept
    {
        return receiver.isObject() && &receiver.toObject() == proxy.get();
    }
    // A key the target lacks is told to the native object first.
    static bool TellOfNewKey(JSContext* context, JS::HandleObject proxy, JS::HandleId id);
    // Whether the property is ordinary: a data property of the target or
    // its prototypes, or none at all. Symbols have no name to tell.
    static bool IsOrdinary(JSContext* context, JS::HandleObject proxy, JS::HandleId id, bool* ordinary);
};

const char ScriptObjectProxyHandler::family = 0;
// Never destroyed: proxies of a world torn down on a thread let go at exit
// still reach it.
const ScriptObjectProxyHandler& ScriptObjectProxyHandler::instance = *new ScriptObjectProxyHandler;

bool ScriptObjectProxyHandler::TellOfNewKey(JSContext* context, JS::HandleObject proxy, JS::HandleId id)
{
    const BaseScriptObject* native = BaseScriptObject::FromJSObject(proxy);
    if (!native || !native->HasPendingProperties())
        return true;
    JS::RootedObject target(context, js::GetProxyTargetObject(proxy));
    bool has = false;
    if (!JS_HasOwnPropertyById(context, target, id, &has))
        return false;
    return has || BaseScriptObject::NewOwnPropertyHook(context, proxy, id);
}

bool ScriptObjectProxyHandler::IsOrdinary(JSContext* context, JS::HandleObject proxy, JS::HandleId id, bool* ordinary)
{
    *ordinary = false;
    if (id.isSymbol())
        return true;
    JS::RootedObject target(context, js::GetProxyTargetObject(proxy));
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(context);
    JS::RootedObject holder(context);
    if (!JS_GetPropertyDescriptorById(context, target, id, &descriptor, &holder))
        return false;
    *ordinary = descriptor.isNothing() || !descriptor->isAccessorDescriptor();
    return true;
}

bool ScriptObjectProxyHandler::get(JSContext* context, JS::HandleObject proxy, JS::HandleValue receiver,
                                   JS::HandleId id, JS::MutableHandleValue value) const
{
    if (!BaseScriptObject::DefinePendingHook(context, proxy, id))
        return false;
    if (!IsOwnAccess(proxy, receiver))
        return ForwardingProxyHandler::get(context, proxy, receiver, id, value);
    bool ordinary = false;
    if (!IsOrdinary(context, proxy, id, &ordinary) || !ForwardingProxyHandler::get(context, proxy, receiver, id, value))
        return false;
    return !ordinary || BaseScriptObject::OnGetPropertyHook(context, proxy, id, value);
}

bool ScriptObjectProxyHandler::set(JSContext* context, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue value,
                                   JS::HandleValue receiver, JS::ObjectOpResult& result) const
{
    if (!BaseScriptObject::DefinePendingHook(context, proxy, id))
        return false;
    if (!IsOwnAccess(proxy, receiver))
        return ForwardingProxyHandler::set(context, proxy, id, value, receiver, result);
    bool ordinary = false;
    if (!IsOrdinary(context, proxy, id, &ordinary) ||
        !ForwardingProxyHandler::set(context, proxy, id, value, receiver, result))
        return false;
    // A refused write (a read-only property) is no write.
    if (!ordinary || !result.ok())
        return true;
    return BaseScriptObject::OnSetPropertyHook(context, proxy, id, value);
}

namespace ScriptObjectProxy {

JSObject* New(JSContext* context, const JSClass* hookedClass, JS::HandleObject prototype)
{
    if (!IsHookedClass(hookedClass))
        return nullptr;
    JS::RootedObject target(context, JS_NewObjectWithGivenProto(context, nullptr, prototype));
    if (!target)
        return nullptr;
    JS::RootedValue targetValue(context, JS::ObjectValue(*target));
    js::ProxyOptions options;
    // The prototype is the target's, asked through the handler.
    options.setClass(hookedClass).setLazyProto(true);
    return js::NewProxyObject(context, &ScriptObjectProxyHandler::instance, targetValue, nullptr, options);
}

bool Is(const JSObject* object) noexcept
{
    return object && js::IsProxy(object) && js::GetProxyHandler(object) == &ScriptObjectProxyHandler::instance;
}

}  // namespace ScriptObjectProxy
