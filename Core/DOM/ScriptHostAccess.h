#pragma once
// The hosts a world hands its named objects, and the failure of an object
// used without one.
#include "Common/Code/HResult.h"
#include "Core/DOM/ScriptEnvironment.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstdint>

namespace ScriptHostAccess {

inline constexpr HRESULT kNoHost = MakeHResult(0x80043C8C);
// Construction tag of the world's named objects.
inline constexpr int32_t kNamedObjectTag = 2;

// The environment of the world running on the context; null outside one.
const ScriptEnvironment* EnvironmentOf(JSContext* context);
// Raises kNoHost from the module at the line when the host is missing.
template <typename Host>
Host& Require(Host* host, const char16_t* module, int32_t line);
[[noreturn]] void RaiseNoHost(const char16_t* module, int32_t line);

// The native of a new object of the class; the world's named object takes
// the world's host of the kind given.
template <typename Object, typename Host>
Object* CreateWithWorldHost(int32_t tag, JSContext* context, JSObject* object, Host* ScriptEnvironment::*host)
{
    if (!object)
        return nullptr;
    auto* made = new Object(context, object);
    if (tag == kNamedObjectTag)
        if (const ScriptEnvironment* environment = EnvironmentOf(context))
            made->SetHost(environment->*host);
    return made;
}

template <typename Host>
Host& Require(Host* host, const char16_t* module, int32_t line)
{
    if (!host)
        RaiseNoHost(module, line);
    return *host;
}

} // namespace ScriptHostAccess
