/*
 * Builds the getter-only descriptors that the event classes' shared template registers, and raises
 * the script object error under the module and line its caller names.
 */
#include "Core/DOM/EventScriptObjectImpl.h"

#include "Core/ScriptEngine/ScriptErrorCodes.h"

namespace EventScriptProperties {

std::unique_ptr<ScriptPropertyDescriptor> ReadOnly(const char16_t* name, ScriptValueType type,
                                                   ScriptPropertyDescriptor::Getter getter)
{
    auto descriptor = std::make_unique<ScriptPropertyDescriptor>();
    descriptor->name = name;
    descriptor->valueType = type;
    // No setter is filled in to go with these flags.
    descriptor->attributes = JSPROP_READONLY | JSPROP_PERMANENT;
    descriptor->getter = getter;
    return descriptor;
}

void Raise(const char16_t* module, int32_t line)
{
    ThrowQVException(module, line, kScriptObjectError);
}

}  // namespace EventScriptProperties
