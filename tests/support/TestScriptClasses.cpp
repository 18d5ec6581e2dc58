#include "tests/support/TestScriptClasses.h"

#include "Common/Code/Utf8.h"
#include "Core/DOM/EventScriptObject.h"
#include "Core/DOM/KeyEventScriptObject.h"
#include "Core/DOM/MouseEventScriptObject.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/ScriptEngine/ScriptValue.h"

namespace {

using Descriptor = ScriptPropertyDescriptor;

// "sum": the number of its arguments.
bool Sum(JSContext*, unsigned argc, JS::Value* vp)
{
    // The answer goes into rval, and returning true tells the engine that no exception is pending.
    // The argument values are not looked at: sum(4, 5, 6) gives 3.
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setInt32(static_cast<int32_t>(argc));
    return true;
}

using ScriptPropertyMaking::Make;

}  // namespace

std::vector<CreatedScriptObject>& CreatedScriptObjects()
{
    // A function-local static is built on first use, so it is ready whatever the order in which
    // other files' statics start. The reference lets callers add to it and clear it; entries
    // otherwise carry over from one test to the next in the same process.
    static std::vector<CreatedScriptObject> created;
    return created;
}

int32_t& ScriptObjectsDeletedInCollection()
{
    static int32_t deleted = 0;
    return deleted;
}

void TestColorClass::RegisterProperties(ScriptPropertyMap& properties)
{
    using C = TestColorClass;
    // The index is the property's slot in the map, so each needs its own number. The casts turn
    // the accessors into the descriptor's types for the declared value type, so that type and both
    // casts have to change together.
    properties[0] = Make(u"red", ScriptValueType::Integer, JSPROP_ENUMERATE,
                         static_cast<Descriptor::IntegerGetter>(&C::GetRed),
                         static_cast<Descriptor::IntegerSetter>(&C::SetRed));
    properties[1] = Make(u"name", ScriptValueType::Text, JSPROP_ENUMERATE,
                         static_cast<Descriptor::TextGetter>(&C::GetName),
                         static_cast<Descriptor::TextSetter>(&C::SetName));
    properties[2] = Make(u"scale", ScriptValueType::Number, JSPROP_ENUMERATE,
                         static_cast<Descriptor::NumberGetter>(&C::GetScale),
                         static_cast<Descriptor::NumberSetter>(&C::SetScale));
    properties[3] = Make(u"on", ScriptValueType::Boolean, JSPROP_ENUMERATE,
                         static_cast<Descriptor::BooleanGetter>(&C::GetOn),
                         static_cast<Descriptor::BooleanSetter>(&C::SetOn));
    properties[4] = Make(u"other", ScriptValueType::Object, JSPROP_ENUMERATE,
                         static_cast<Descriptor::ObjectGetter>(&C::GetOther),
                         static_cast<Descriptor::ObjectSetter>(&C::SetOther));
    // A read-only property has no setter: monostate fills the setter's place and JSPROP_READONLY
    // marks it for the engine.
    properties[5] = Make(u"fixed", ScriptValueType::Integer, JSPROP_ENUMERATE | JSPROP_READONLY,
                         static_cast<Descriptor::IntegerGetter>(&C::GetFixed), std::monostate());
}

void TestColorClass::RegisterMethods(ScriptMethodList& methods)
{
    methods.push_back({"sum", &Sum, 0});
}

void TestHookedClass::OnSetProperty(const WideString& name, JS::HandleValue value)
{
    // The value is converted by the script engine's context and joined to the name, so writing 5
    // to a property called size adds "size=5".
    writes.push_back(Utf16ToUtf8Lossy(name.View()) + "=" +
                     Utf16ToUtf8Lossy(ScriptValue::ToString(GetJSContext(), value).View()));
}

const ScriptClassList& TestScriptClasses()
{
    // The list is built once and shared, so the returned reference stays valid until the program
    // ends.
    static const ScriptClassList classes = {
        ScriptClassEntryOf<TestWindowClass>(),    ScriptClassEntryOf<TestMouseClass>(),
        ScriptClassEntryOf<TestColorClass>(),     ScriptClassEntryOf<TestEventClass>(),
        ScriptClassEntryOf<TestMouseEventClass>(), ScriptClassEntryOf<TestKeyEventClass>(),
        ScriptClassEntryOf<TestKeyClass>(),       ScriptClassEntryOf<TestSceneClass>(),
        ScriptClassEntryOf<TestBehaviorClass>(),  ScriptClassEntryOf<TestLayerClass>(),
        ScriptClassEntryOf<TestHookedClass>(),
    };
    return classes;
}

const ScriptClassList& TestScriptClassesWithEvents()
{
    // Differs from the list above in taking the real event, mouse event and key event classes, and
    // in leaving out TestHookedClass.
    static const ScriptClassList classes = {
        ScriptClassEntryOf<TestWindowClass>(),        ScriptClassEntryOf<TestMouseClass>(),
        ScriptClassEntryOf<TestColorClass>(),         ScriptClassEntryOf<EventScriptObject>(),
        ScriptClassEntryOf<MouseEventScriptObject>(), ScriptClassEntryOf<KeyEventScriptObject>(),
        ScriptClassEntryOf<TestKeyClass>(),           ScriptClassEntryOf<TestSceneClass>(),
        ScriptClassEntryOf<TestBehaviorClass>(),      ScriptClassEntryOf<TestLayerClass>(),
    };
    return classes;
}
