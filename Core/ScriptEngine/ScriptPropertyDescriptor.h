#pragma once
// One registered script property of a script class: its name, the type its
// value crosses the script boundary as, its property attributes, and the
// native operations that read and write it. A class keeps its descriptors
// in a map keyed by the property's one-byte tiny id.
#include "Common/Code/WideString.h"

#include <cstdint>
#include <map>
#include <memory>
#include <variant>

class BaseScriptObject;
class JSObject;

enum class ScriptValueType : int32_t {
    Text = 1,
    Integer = 2,
    Number = 3,
    Boolean = 4,
    Object = 5,
};

struct ScriptPropertyDescriptor {
    // Getters take the tiny id; an object getter answers null for no object.
    using TextGetter = WideString (BaseScriptObject::*)(int8_t tinyId);
    using IntegerGetter = int32_t (BaseScriptObject::*)(int8_t tinyId);
    using NumberGetter = float (BaseScriptObject::*)(int8_t tinyId);
    using BooleanGetter = bool (BaseScriptObject::*)(int8_t tinyId);
    using ObjectGetter = JSObject* (BaseScriptObject::*)(int8_t tinyId);
    // Setters take the new value and the tiny id; an object setter is only
    // given an object.
    using TextSetter = void (BaseScriptObject::*)(const WideString& value, int8_t tinyId);
    using IntegerSetter = void (BaseScriptObject::*)(int32_t value, int8_t tinyId);
    using NumberSetter = void (BaseScriptObject::*)(float value, int8_t tinyId);
    using BooleanSetter = void (BaseScriptObject::*)(bool value, int8_t tinyId);
    using ObjectSetter = void (BaseScriptObject::*)(JSObject* value, int8_t tinyId);
    // None (monostate) for a property without that operation.
    using Getter = std::variant<std::monostate, TextGetter, IntegerGetter, NumberGetter, BooleanGetter, ObjectGetter>;
    using Setter = std::variant<std::monostate, TextSetter, IntegerSetter, NumberSetter, BooleanSetter, ObjectSetter>;

    WideString name;
    ScriptValueType valueType = ScriptValueType::Text;
    // The engine's property attribute bits (JSPROP_*).
    uint32_t attributes = 0;
    // None for a read-only property.
    Setter setter;
    Getter getter;
};

using ScriptPropertyMap = std::map<int8_t, std::unique_ptr<ScriptPropertyDescriptor>>;
