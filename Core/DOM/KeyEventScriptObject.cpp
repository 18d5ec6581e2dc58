/*
 * Adds the key-specific properties to a script event, all read-only. Each getter asks EventAs for
 * the CKeyEvent behind the object and falls back to 0, empty text or false when there is none.
 */
#include "Core/DOM/KeyEventScriptObject.h"

namespace {
constexpr int8_t kShift = 12;
constexpr int8_t kCtrl = 13;
constexpr int8_t kCapsLock = 14;
}  // namespace

void KeyEventScriptObject::RegisterOwnProperties(ScriptPropertyMap& properties)
{
    using EventScriptProperties::ReadOnly;
    using Descriptor = ScriptPropertyDescriptor;
    using Self = KeyEventScriptObject;
    properties[10] = ReadOnly(u"keyCode", ScriptValueType::Integer,
                              static_cast<Descriptor::IntegerGetter>(&Self::GetKeyCode));
    properties[11] = ReadOnly(u"keyChar", ScriptValueType::Text, static_cast<Descriptor::TextGetter>(&Self::GetKeyChar));
    // One getter serves all three flags and tells them apart by tiny id, so the ids used as map
    // keys must be the ones GetFlag switches on.
    const auto flag = static_cast<Descriptor::BooleanGetter>(&Self::GetFlag);
    properties[kShift] = ReadOnly(u"shift", ScriptValueType::Boolean, flag);
    properties[kCtrl] = ReadOnly(u"ctrl", ScriptValueType::Boolean, flag);
    properties[kCapsLock] = ReadOnly(u"capsLock", ScriptValueType::Boolean, flag);
}

int32_t KeyEventScriptObject::GetKeyCode(int8_t)
{
    const auto* key = EventAs<CKeyEvent>();
    return key ? key->keyCode : 0;
}

WideString KeyEventScriptObject::GetKeyChar(int8_t)
{
    const auto* key = EventAs<CKeyEvent>();
    if (!key || key->character == 0)
        return WideString();
    // The character is a single UTF-16 unit, so a terminating zero is added to make a string: u'a'
    // becomes {u'a', 0}.
    const char16_t text[2] = {key->character, 0};
    return WideString(text);
}

bool KeyEventScriptObject::GetFlag(int8_t tinyId)
{
    const auto* key = EventAs<CKeyEvent>();
    if (!key)
        return false;
    switch (tinyId) {
    case kShift:
        return key->shift != 0;
    case kCtrl:
        return key->control != 0;
    case kCapsLock:
        return key->capsLock != 0;
    default:
        return false;
    }
}
