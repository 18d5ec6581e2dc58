#pragma once
// Objects of a hooked script class: the engine has no class hooks that see
// every property read and write, so such an object is a proxy in front of a
// plain object (its target, which holds the properties). The proxy is the
// script object's JSObject: its reserved slot holds the native object or
// construction tag, FromJSObject answers for it, and its finalisation (queued)
// and moves are handled as for every script class. Every read and write of
// an ordinary (data or missing) property through it reaches the native
// object's OnGetProperty and OnSetProperty; accessor properties (dynamic and
// tiny-id properties) keep their own getters and setters.
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <js/Proxy.h>

namespace ScriptObjectProxy {

// The JSClass of a hooked class (one reserved slot); its name is the
// class's script name. Make each one a static constant.
constexpr JSClass HookedClass(const char* name) noexcept
{
    return PROXY_CLASS_DEF(name, JSCLASS_HAS_RESERVED_SLOTS(1));
}

inline bool IsHookedClass(const JSClass* jsClass) noexcept { return jsClass && jsClass->isProxyObject(); }

// A new object of the hooked class whose target has the given prototype
// (null for none), in the context's current realm; its slot is empty (no
// native object) until SetPrivate or SetPrivateTag. Null for a class that
// is not hooked, or with the engine's exception pending when it fails.
JSObject* New(JSContext* context, const JSClass* hookedClass, JS::HandleObject prototype);

// Whether the object is the proxy of a hooked script class.
bool Is(const JSObject* object) noexcept;

}  // namespace ScriptObjectProxy
