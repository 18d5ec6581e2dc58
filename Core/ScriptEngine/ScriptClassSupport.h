#pragma once
// The steps of the script class template that do not depend on the class.
#include "Core/ScriptEngine/ScriptMethodDescriptor.h"
#include "Core/ScriptEngine/ScriptPropertyDescriptor.h"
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
// The methods on the class's prototype; each refuses a `this` that is no
// object of the class before its native runs.
void DefineMethods(JSContext* context, JS::HandleObject prototype, const JSClass* jsClass,
                   const ScriptMethodList& methods);
// A new JSObject of the class (a proxy for a hooked class) with the
// prototype, in the context's current realm; null when the engine refuses.
JSObject* NewObjectOfClass(JSContext* context, const JSClass* jsClass, JS::HandleObject prototype);
// Publishes the class on the global object: its constructor (linked with
// the prototype) when it has one, else the prototype itself, under the
// class's name. False when the engine refuses.
bool PublishClass(JSContext* context, JS::HandleObject global, const char* name, JS::HandleObject prototype,
                  JSNative constructor);
// The prototype a constructor gives the objects `new` makes with it.
JSObject* ConstructorPrototype(JSContext* context, JS::HandleObject constructor);
// The tiny-id accessors of the class's properties on its prototype, in
// ascending tiny id order.
void DefineProperties(BaseScriptObject& prototype, const ScriptPropertyMap& properties);
// A tiny-id property's value as the descriptor's getter gives it, and a
// value handed to its setter; nothing without the operation.
void GetByDescriptor(BaseScriptObject& self, const ScriptPropertyDescriptor& descriptor, int8_t tinyId,
                     JS::MutableHandleValue value);
void SetByDescriptor(BaseScriptObject& self, const ScriptPropertyDescriptor& descriptor, int8_t tinyId,
                     JS::HandleValue value);

// A new JSObject of the class with the prototype, defined on the parent
// (the global object without one) under the name, enumerable and permanent.
JSObject* DefineNamedObject(JSContext* context, JS::HandleObject parent, const char* name, const JSClass* jsClass,
                            JS::HandleObject prototype);

}  // namespace ScriptClassSupport
