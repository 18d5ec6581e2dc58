#pragma once
// The steps of the script class template that do not depend on the class.
#include "Core/ScriptEngine/ScriptMethodDescriptor.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstdint>

class BaseScriptObject;
class ScriptContext;

namespace ScriptClassSupport {

// 0x80043C8C from the class template's module.
[[noreturn]] void Raise(int32_t line);
// The construction tag of the JSObject (3 for none); a JSObject that already
// has a native object raises.
int32_t ConstructionTag(JSObject* object);
// The class's prototype on the context's world, or null.
JSObject* RegisteredPrototype(ScriptContext& context, int32_t classId);
void DefineMethods(JSContext* context, JS::HandleObject prototype, const ScriptMethodList& methods);
// A new JSObject of the class with the prototype, defined on the parent
// (the global object without one) under the name, enumerable and permanent.
JSObject* DefineNamedObject(JSContext* context, JS::HandleObject parent, const char* name, const JSClass* jsClass,
                            JS::HandleObject prototype);

}  // namespace ScriptClassSupport
