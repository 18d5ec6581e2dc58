#pragma once
// Builds a script class's property descriptors from its getters and setters.
#include "Core/ScriptEngine/ScriptPropertyDescriptor.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <memory>

namespace ScriptPropertyMaking {

// What scripts may not remove and do not see when enumerating.
inline constexpr uint32_t kHidden = JSPROP_PERMANENT;
inline constexpr uint32_t kHiddenReadOnly = JSPROP_PERMANENT | JSPROP_READONLY;

inline std::unique_ptr<ScriptPropertyDescriptor> Make(const char16_t* name, ScriptValueType type, uint32_t attributes,
                                                      ScriptPropertyDescriptor::Getter getter,
                                                      ScriptPropertyDescriptor::Setter setter = std::monostate())
{
    auto descriptor = std::make_unique<ScriptPropertyDescriptor>();
    descriptor->name = name;
    descriptor->valueType = type;
    descriptor->attributes = attributes;
    descriptor->getter = getter;
    descriptor->setter = setter;
    return descriptor;
}

} // namespace ScriptPropertyMaking
