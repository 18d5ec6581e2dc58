/*
 * Exposes the cursor position, cursor shape, cursor override and button states to scripts. Nothing
 * is cached here: each getter and setter goes to the mouse host through Host, which fails with the
 * line number its caller passes when there is no host. The three buttons share one getter that
 * tells them apart by tiny id.
 */
#include "Core/DOM/MouseScriptObject.h"

#include "Core/DOM/IScriptMouseHost.h"
#include "Core/DOM/ScriptHostAccess.h"
#include "Core/DOM/ScriptPropertyMaking.h"

namespace {
constexpr const char16_t* kMouseScriptObjectModule = u"Core\\DOM\\MouseScriptObject";
using Descriptor = ScriptPropertyDescriptor;

// The buttons take ids 5, 6 and 7 in the order left, middle, right; the names in
// RegisterProperties and the entries of kButtonLines must keep that order.
constexpr int8_t kLeftButtonId = 5;
// Where each button's read fails without a host: left, middle, right.
constexpr int32_t kButtonLines[] = {133, 139, 145};
} // namespace

BaseScriptObject* MouseScriptObject::Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                            const JS::HandleValueArray&)
{
    // The host comes from the mouseHost member of the script environment, named here by member
    // pointer.
    return ScriptHostAccess::CreateWithWorldHost<MouseScriptObject>(tag, context, object, &ScriptEnvironment::mouseHost);
}

void MouseScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using M = MouseScriptObject;
    properties[1] = Make(u"x", ScriptValueType::Number, kHiddenReadOnly, static_cast<Descriptor::NumberGetter>(&M::GetX));
    properties[2] = Make(u"y", ScriptValueType::Number, kHiddenReadOnly, static_cast<Descriptor::NumberGetter>(&M::GetY));
    properties[3] = Make(u"cursor", ScriptValueType::Integer, kHidden,
                         static_cast<Descriptor::IntegerGetter>(&M::GetCursor),
                         static_cast<Descriptor::IntegerSetter>(&M::SetCursor));
    properties[4] = Make(u"cursorOverride", ScriptValueType::Integer, kHidden,
                         static_cast<Descriptor::IntegerGetter>(&M::GetCursorOverride),
                         static_cast<Descriptor::IntegerSetter>(&M::SetCursorOverride));
    const char16_t* const buttons[] = {u"leftMouseDown", u"middleMouseDown", u"rightMouseDown"};
    for (int8_t i = 0; i < 3; ++i)
        properties[static_cast<int8_t>(kLeftButtonId + i)] =
            Make(buttons[i], ScriptValueType::Number, kHiddenReadOnly,
                 static_cast<Descriptor::NumberGetter>(&M::GetButton));
}

// The line is the caller's own number for the error, not the place of this call, so each accessor
// passes a different one.
IScriptMouseHost& MouseScriptObject::Host(int32_t line) const
{
    return ScriptHostAccess::Require(host_, kMouseScriptObjectModule, line);
}

float MouseScriptObject::GetX(int8_t)
{
    int32_t x = 0;
    // Only one coordinate is wanted, so null is passed for the other; GetY does the reverse.
    Host(87).GetPosition(&x, nullptr);
    return static_cast<float>(x);
}

float MouseScriptObject::GetY(int8_t)
{
    int32_t y = 0;
    Host(98).GetPosition(nullptr, &y);
    return static_cast<float>(y);
}

int32_t MouseScriptObject::GetCursor(int8_t) { return Host(115).GetCursor(); }

void MouseScriptObject::SetCursor(int32_t cursor, int8_t) { Host(109).SetCursor(cursor); }

int32_t MouseScriptObject::GetCursorOverride(int8_t) { return Host(127).GetCursorOverride(); }

void MouseScriptObject::SetCursorOverride(int32_t cursor, int8_t) { Host(121).SetCursorOverride(cursor); }

float MouseScriptObject::GetButton(int8_t tinyId)
{
    const int32_t button = tinyId - kLeftButtonId;
    // Keeps the index within kButtonLines; an id outside the three reads as not pressed without
    // asking for the host.
    if (button < 0 || button > 2)
        return 0.0f;
    // The property is a Number, so scripts see 1 or 0, not a boolean.
    return Host(kButtonLines[button]).GetButtonState(button) ? 1.0f : 0.0f;
}
