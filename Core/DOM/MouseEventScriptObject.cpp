/*
 * Publishes the cursor position of a mouse event as two read-only integers, read from the
 * underlying event on each access.
 */
#include "Core/DOM/MouseEventScriptObject.h"

void MouseEventScriptObject::RegisterOwnProperties(ScriptPropertyMap& properties)
{
    using EventScriptProperties::ReadOnly;
    using Getter = ScriptPropertyDescriptor::IntegerGetter;
    properties[10] = ReadOnly(u"positionX", ScriptValueType::Integer,
                              static_cast<Getter>(&MouseEventScriptObject::GetPositionX));
    properties[11] = ReadOnly(u"positionY", ScriptValueType::Integer,
                              static_cast<Getter>(&MouseEventScriptObject::GetPositionY));
}

int32_t MouseEventScriptObject::GetPositionX(int8_t)
{
    // EventAs may give null, and the position then reads as 0 instead of raising an error;
    // GetPositionY does the same.
    const auto* mouse = EventAs<CMouseEvent>();
    return mouse ? mouse->x : 0;
}

int32_t MouseEventScriptObject::GetPositionY(int8_t)
{
    const auto* mouse = EventAs<CMouseEvent>();
    return mouse ? mouse->y : 0;
}
