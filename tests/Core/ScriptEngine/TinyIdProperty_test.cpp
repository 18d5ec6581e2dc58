// Setting a property by its tiny id: the descriptor map names the property,
// which is then assigned on the JSObject as a script would, with the value
// unchanged whatever its type; an unknown tiny id assigns nothing, and an
// exception the assignment raises is reported, not left in the engine.
#include "tests/support/ScriptTestWorld.h"

#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/ScriptPropertyDescriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Pairs a map from tiny ids to property names with an object that records the assignments it is
// told of. A test goes through Set and compares the recorded calls, so an empty list means that
// the object heard of no assignment.
class TinyIdPropertyTest : public ::testing::Test {
protected:
    TinyIdPropertyTest()
    {
        object = TestScriptObject::Make(world.engine);
        world.engine.GetGlobalObject()->PublishAsProperty(*object, "thing");
        Add(1, "text", ScriptValueType::Text);
        Add(2, "count", ScriptValueType::Integer);
        Add(3, "ratio", ScriptValueType::Number);
        Add(4, "flag", ScriptValueType::Boolean);
        Add(5, "link", ScriptValueType::Object);
        // 146 is beyond the range of int8_t and becomes 146 - 256 = -110. Setting it needs the
        // same cast to find this entry.
        Add(static_cast<int8_t>(146), "id", ScriptValueType::Integer);
        Add(6, "plain", ScriptValueType::Integer);
        // "plain" is left out on purpose: it has a descriptor but is not a dynamic property, so
        // assigning it makes an ordinary property and records no call.
        for (const char* name : {"text", "count", "ratio", "flag", "link", "id"})
            object->DefineDynamicProperty(WideString(name), false);
    }

    void Add(int8_t tinyId, const char* name, ScriptValueType type)
    {
        descriptors[tinyId] = std::make_unique<ScriptPropertyDescriptor>(
            ScriptPropertyDescriptor{WideString(name), type, JSPROP_PERMANENT, {}, {}});
    }
    // Sets the tiny id to the value of the script expression; the calls it made.
    Calls Set(int8_t tinyId, const char* expression)
    {
        // The expression is run as a script of its own and its value read back from the global
        // "given", which keeps whatever type the script gave it. Each call overwrites the one
        // before.
        EXPECT_TRUE(world.Run(9, ("var given = " + std::string(expression) + ";").c_str())) << expression;
        JSContext* context = world.engine.GetJSContext();
        // The context has to be in the global's realm before the property is read and assigned
        // below.
        JSAutoRealm realm(context, world.engine.GetGlobalJSObject());
        JS::RootedObject global(context, world.engine.GetGlobalJSObject());
        JS::RootedValue value(context);
        EXPECT_TRUE(JS_GetProperty(context, global, "given", &value));
        JS::RootedObject target(context, object->GetJSObject());
        // Drops calls recorded earlier, so that the answer holds just those of this assignment.
        object->propertyCalls.clear();
        object->SetPropertyByTinyIdValue(descriptors, context, target, tinyId, value);
        // The assignment has to deal with an exception itself: one left pending would surface in a
        // later, unrelated engine call.
        EXPECT_FALSE(JS_IsExceptionPending(context));
        return object->propertyCalls;
    }

    ScriptTestWorld world;
    TestScriptObject* object = nullptr;
    ScriptPropertyMap descriptors;
};

TEST_F(TinyIdPropertyTest, TheTinyIdNamesThePropertyThatIsAssigned)
{
    // The descriptor's type does not convert the value: "count" is an Integer and still receives
    // the text 'not a number'. Ids 7 and -1 have no descriptor and so expect no calls.
    const struct {
        int8_t tinyId;
        const char* value;
        Calls calls;
    } cases[] = {
        {1, "'hello'", {"set text hello"}},
        {2, "42", {"set count 42"}},
        {2, "'not a number'", {"set count not a number"}},
        {3, "2.5", {"set ratio 2.5"}},
        {4, "true", {"set flag true"}},
        {5, "({toString: function() { return 'linked'; }})", {"set link linked"}},
        {5, "null", {"set link null"}},
        {static_cast<int8_t>(146), "9", {"set id 9"}},
        {7, "1", {}},
        {-1, "1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Set(c.tinyId, c.value), c.calls) << int{c.tinyId} << " = " << c.value;
}

TEST_F(TinyIdPropertyTest, AnUnknownTinyIdAssignsNothingAndAPlainPropertyIsMade)
{
    EXPECT_EQ(Set(7, "1"), Calls{});
    // Read before id 6 is set, so the list shows just the six names the fixture defined; "plain"
    // has a descriptor but does not exist on the object yet.
    EXPECT_EQ(world.Evaluate("Object.keys(thing).join()"), "text,count,ratio,flag,link,id");
    EXPECT_EQ(Set(6, "12"), Calls{});
    EXPECT_EQ(world.Evaluate("thing.plain"), "12");
}

TEST_F(TinyIdPropertyTest, TheValueIsAssignedByReferenceAsGiven)
{
    JSContext* context = world.engine.GetJSContext();
    JSAutoRealm realm(context, world.engine.GetGlobalJSObject());
    JS::RootedObject target(context, object->GetJSObject());
    JS::RootedValue value(context, JS::Int32Value(77));
    // This variant takes the address of the rooted value, where Set uses the one that takes the
    // value itself. The caller's 77 has to be unchanged afterwards.
    object->SetPropertyByTinyId(descriptors, context, target, 2, &value);
    EXPECT_EQ(object->propertyCalls, Calls{"set count 77"});
    EXPECT_EQ(value.toInt32(), 77);
    EXPECT_EQ(object->FindPropertyDescriptor(2), nullptr) << "a class without descriptors finds none";
}

TEST_F(TinyIdPropertyTest, AnAssignmentThatThrowsIsReportedAsAScriptError)
{
    // Gives "plain" a setter that throws, so the assignment by tiny id 6 runs script code that
    // fails. With the value 3 its message is 'no ' + 3, "no 3".
    ASSERT_TRUE(world.Run(1, "Object.defineProperty(thing, 'plain', {set: function(v) { throw new Error('no ' + v); }});"));
    // Set also checks that no exception is pending, so the error has to be both reported to the
    // sink and cleared from the context.
    EXPECT_EQ(Set(6, "3"), Calls{});
    ASSERT_EQ(world.sink.errors.size(), 1u);
    EXPECT_EQ(world.sink.errors[0].message, "no 3");
    EXPECT_EQ(world.sink.errors[0].fileName, "test.js");
}

}  // namespace
