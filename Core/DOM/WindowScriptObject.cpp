/*
 * Answers the window's size to scripts by asking the window host at each read, so no size is
 * stored here. Create ties the object to its world's host, and both getters reach that host
 * through Host.
 */
#include "Core/DOM/WindowScriptObject.h"

#include "Core/DOM/IScriptWindowHost.h"
#include "Core/DOM/ScriptHostAccess.h"
#include "Core/DOM/ScriptPropertyMaking.h"

namespace {
constexpr const char16_t* kWindowScriptObjectModule = u"Core\\DOM\\WindowScriptObject";
using Descriptor = ScriptPropertyDescriptor;
} // namespace

BaseScriptObject* WindowScriptObject::Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                             const JS::HandleValueArray&)
{
    // The member pointer tells the shared helper which of the environment's hosts this class
    // needs.
    return ScriptHostAccess::CreateWithWorldHost<WindowScriptObject>(tag, context, object, &ScriptEnvironment::windowHost);
}

void WindowScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using W = WindowScriptObject;
    properties[1] = Make(u"xWidth", ScriptValueType::Number, kHiddenReadOnly,
                         static_cast<Descriptor::NumberGetter>(&W::GetWidth));
    properties[2] = Make(u"yHeight", ScriptValueType::Number, kHiddenReadOnly,
                         static_cast<Descriptor::NumberGetter>(&W::GetHeight));
}

// host_ is null until SetHost is called, so getters come through here instead of using the pointer
// directly. The line number identifies the calling getter.
IScriptWindowHost& WindowScriptObject::Host(int32_t line) const
{
    return ScriptHostAccess::Require(host_, kWindowScriptObjectModule, line);
}

float WindowScriptObject::GetWidth(int8_t) { return static_cast<float>(Host(83).GetWidth()); }

float WindowScriptObject::GetHeight(int8_t) { return static_cast<float>(Host(89).GetHeight()); }
