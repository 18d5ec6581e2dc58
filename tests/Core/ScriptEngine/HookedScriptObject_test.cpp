// Objects of a hooked class tell their native object of every read and
// write of an ordinary property (names and numbers, values as they stand),
// not of refused writes nor of accessor properties, keep exceptions from the
// engine, and live, move and die like every other script object.
#include "tests/support/ScriptTestWorld.h"

#include "Common/Code/Utf8.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptObjectProxy.h"
#include "Core/ScriptEngine/ScriptValue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Records every call that reaches it as "get name value" or "set name value"
// (an object value as "object"); a write of "explode" raises script error 3,
// a write of "crash" any other exception.
class HookedScriptObject : public BaseScriptObject {
public:
    static constexpr int32_t kClassId = 101;
    // Counts every live instance in the process, whichever world it belongs to, so tests compare
    // it with a value taken at their start and not with zero.
    static inline int live = 0;
    // Counts destructors that ran while the JS heap was being collected. The fixture expects 0, so
    // a native object has to be deleted after the collection and not from inside it.
    static inline int deletedDuringCollection = 0;

    static const JSClass* Class()
    {
        // Static because the engine keeps a pointer to the class in its objects, so the struct has
        // to outlive them all.
        static constexpr JSClass jsClass = ScriptObjectProxy::HookedClass("HookedObject");
        return &jsClass;
    }

    // Makes the JS object first, then its native, and links the two. The caller gets a pointer it
    // does not own: unless the object is rooted with AddRoot or reachable from script, a later
    // collection deletes the native with it.
    static HookedScriptObject* Make(ScriptEngine& engine)
    {
        JSContext* context = engine.GetJSContext();
        // The prototype lookup and the new object both use the current realm, so the world's
        // global is entered before either.
        JSAutoRealm realm(context, engine.GetGlobalJSObject());
        JS::RootedObject prototype(context, JS::GetRealmObjectPrototype(context));
        JS::RootedObject object(context, ScriptObjectProxy::New(context, Class(), prototype));
        if (!object)
            return nullptr;
        auto* native = new HookedScriptObject(context, object);
        SetPrivate(object, native);
        return native;
    }

    HookedScriptObject(JSContext* context, JSObject* object) : BaseScriptObject(context, object) { ++live; }
    ~HookedScriptObject() override
    {
        --live;
        if (JS::RuntimeHeapIsCollecting())
            ++deletedDuringCollection;
    }

    const JSClass* GetJSClass() const override { return Class(); }
    int32_t GetClassId() const override { return kClassId; }
    // Here the JS object already exists, so only the native half is made and attached.
    // CreateScriptObject relies on this link: the inheritance test finds the native again from its
    // JS object.
    BaseScriptObject* Construct(JSContext* context, JS::HandleObject object, const JS::HandleValueArray&) override
    {
        auto* native = new HookedScriptObject(context, object);
        SetPrivate(object, native);
        return native;
    }
    void ReleaseClassStatics() override {}

    void OnGetProperty(const WideString& name, JS::MutableHandleValue value) override
    {
        // The value could be replaced here, but it is only recorded, so the script reads what the
        // property holds.
        Record("get", name, value);
    }
    void OnSetProperty(const WideString& name, JS::HandleValue value) override
    {
        // Recorded before the throws below, so a write that raises still shows up in calls.
        Record("set", name, value);
        if (name.EqualsNarrowText("explode"))
            throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
        if (name.EqualsNarrowText("crash"))
            throw std::runtime_error("crash");
    }
    void GetPropertyByName(const WideString& name, JS::MutableHandleValue value) override
    {
        // Answers 7 whatever was written, which lets a test tell a read answered here from one
        // answered by a stored value.
        calls.push_back("dynamic get " + Utf16ToUtf8Lossy(name.View()));
        value.setInt32(7);
    }
    void SetPropertyByName(const WideString& name, JS::HandleValue value) override
    {
        Record("dynamic set", name, value);
    }

    std::vector<std::string> calls;

private:
    // An object is noted only by the word "object", because turning it into text would run its
    // toString and so read further properties, perhaps of this very object, adding calls the
    // script never made.
    void Record(const char* what, const WideString& name, JS::HandleValue value)
    {
        const std::string text =
            value.isObject() ? "object" : Utf16ToUtf8Lossy(ScriptValue::ToString(GetJSContext(), value).View());
        calls.push_back(std::string(what) + " " + Utf16ToUtf8Lossy(name.View()) + " " + text);
    }
};

using Calls = std::vector<std::string>;

class HookedScriptObjectTest : public ::testing::Test {
protected:
    // The live count is taken before this fixture makes its own object. That object is then
    // published as the global "thing", which both gives scripts a name for it and keeps it alive
    // through collections.
    HookedScriptObjectTest() : liveBefore(HookedScriptObject::live)
    {
        HookedScriptObject::deletedDuringCollection = 0;
        thing = HookedScriptObject::Make(world.engine);
        world.engine.GetGlobalObject()->PublishAsProperty(*thing, "thing");
    }
    // The body runs before the members are destroyed, so this covers collections during the test
    // but not the teardown of the world.
    ~HookedScriptObjectTest() override { EXPECT_EQ(HookedScriptObject::deletedDuringCollection, 0); }

    JSContext* Context() { return world.engine.GetJSContext(); }
    // The published thing counts as well, so a test with nothing else alive sees 1.
    int Live() const { return HookedScriptObject::live - liveBefore; }
    // Runs the script and answers the calls it made. The script's result is
    // not an object: its text would be read through the object's properties.
    Calls CallsOf(const char* source)
    {
        thing->calls.clear();
        // The appended 0 becomes the script's result in place of its own last value. It goes at
        // the end, on a new line, so the line numbers of the source do not shift.
        EXPECT_TRUE(world.Run(1, (std::string(source) + "\n0;").c_str(), nullptr, "hook.js"));
        return thing->calls;
    }

    const int liveBefore;
    ScriptTestWorld world;
    HookedScriptObject* thing = nullptr;
};

TEST_F(HookedScriptObjectTest, ReadsAndWritesOfOrdinaryPropertiesReachTheNativeWithTheirValues)
{
    // Number keys arrive as text, so thing[5] is told as "5" just like a quoted name. Reading a
    // property that does not exist is told too, with undefined.
    EXPECT_EQ(CallsOf("thing.a = 1; thing.a = 'two'; var x = thing.a; var m = thing.missing;"
                      "thing[5] = true; var y = thing[5]; thing['7'] = null; thing.o = {};"),
              (Calls{"set a 1", "set a two", "get a two", "get missing undefined", "set 5 true", "get 5 true",
                     "set 7 null", "set o object"}));
    // The null in thing[7] joins as empty text, hence the two commas in a row. Keys list whole
    // numbers first in rising order, then names in order of creation, and "missing" is not among
    // them because a read creates nothing.
    EXPECT_EQ(world.Evaluate("[x, y, typeof m, thing[7], Object.keys(thing).join()].join()"),
              "two,true,undefined,,5,7,a,o");
    // Symbols have no name to tell; the property still works.
    EXPECT_EQ(CallsOf("var s = Symbol('s'); thing[s] = 3; var z = thing[s];"), Calls{});
    EXPECT_EQ(world.Evaluate("z"), "3");
    EXPECT_TRUE(world.sink.errors.empty());
}

TEST_F(HookedScriptObjectTest, ARefusedWriteToAReadOnlyPropertyIsNoWrite)
{
    // Defining the property tells nothing, and outside strict code the refused write is silently
    // ignored. That leaves the read, which still gives 1.
    EXPECT_EQ(CallsOf("Object.defineProperty(thing, 'fixed', {value: 1, writable: false, enumerable: true});"
                      "thing.fixed = 2; var f = thing.fixed;"),
              (Calls{"get fixed 1"}));
    EXPECT_TRUE(world.sink.errors.empty());
    // The strict directive sits in an inner function so that only this write is strict. The var
    // inside the catch block belongs to the whole script, which lets the later Evaluate read it.
    EXPECT_EQ(CallsOf("try { (function() { 'use strict'; thing.fixed = 3; })(); } catch (e) {"
                      "  var strictError = e instanceof TypeError; }"),
              Calls{})
        << "strict code throws, as for any object";
    EXPECT_EQ(world.Evaluate("[f, thing.fixed, strictError].join()"), "1,1,true");
}

TEST_F(HookedScriptObjectTest, AccessorPropertiesKeepTheirOwnGettersAndSetters)
{
    // From here on "size" goes through SetPropertyByName and GetPropertyByName. The calls show
    // only the "dynamic" entries, so the ordinary hooks are not told a second time.
    thing->DefineDynamicProperty(WideString("size"), false);
    EXPECT_EQ(CallsOf("thing.size = 5; var s = thing.size;"), (Calls{"dynamic set size 5", "dynamic get size"}));
    EXPECT_EQ(CallsOf("Object.defineProperty(thing, 'computed', {get: function() { return 4; }});"
                      "var c = thing.computed;"),
              Calls{});
    EXPECT_EQ(world.Evaluate("s + ',' + c"), "7,4");
}

TEST_F(HookedScriptObjectTest, ANativeThatRaisesIsReportedWithFileAndLineAndTheScriptGoesOn)
{
    // Lines count from 0: the explode write stands on the second line, so it is reported at 1, and
    // after the blank line the crash write is reported at 3.
    EXPECT_EQ(CallsOf("var before = 1;\nthing.explode = 1;\n\nthing.crash = 2;\nvar went = 'on';"),
              (Calls{"set explode 1", "set crash 2"}));
    ASSERT_EQ(world.sink.errors.size(), 2u);
    EXPECT_EQ(world.sink.errors[0].message, "Invalid Argument");
    EXPECT_EQ(world.sink.errors[0].fileName, "hook.js");
    EXPECT_EQ(world.sink.errors[0].line, 1);
    // An exception that is no script error gives the general text; its own text, "crash", does not
    // reach the sink.
    EXPECT_EQ(world.sink.errors[1].message, "General Script Error");
    EXPECT_EQ(world.sink.errors[1].line, 3);
    // The writes took effect before the native was told.
    EXPECT_EQ(world.Evaluate("[thing.explode, thing.crash, went].join()"), "1,2,on");
}

TEST_F(HookedScriptObjectTest, AnObjectThatInheritsSeesItsOwnAccessesOnly)
{
    thing->AddRoot();
    // The new object has thing as its prototype. The cast holds because Construct above makes a
    // HookedScriptObject.
    auto* made = static_cast<HookedScriptObject*>(thing->CreateScriptObject(nullptr, nullptr, 3));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(BaseScriptObject::FromJSObject(made->GetJSObject()), made);
    EXPECT_TRUE(ScriptObjectProxy::Is(made->GetJSObject()));
    world.engine.GetGlobalObject()->PublishAsProperty(*made, "made");

    // The value 7 lives on thing, but made is the object being read, so made is told and thing is
    // not. The plain object made from thing has no native, so neither its write of p nor its read
    // of shared is told to anyone.
    EXPECT_EQ(CallsOf("thing.shared = 7; var v = made.shared; made.own = 8; var plain = Object.create(thing);"
                      "plain.p = 1; var q = plain.shared;"),
              (Calls{"set shared 7"}));
    EXPECT_EQ(made->calls, (Calls{"get shared 7", "set own 8"}));
    EXPECT_EQ(world.Evaluate("[Object.getPrototypeOf(made) === thing, made instanceof Object, v, q, "
                             "thing.hasOwnProperty('own')].join()"),
              "true,true,7,7,false");
    thing->RemoveRoot();
}

TEST_F(HookedScriptObjectTest, HookedObjectsAreFreedAtASafePointAndFoundAfterTheyMove)
{
    std::vector<HookedScriptObject*> kept;
    for (int i = 0; i < 1000; ++i) {
        HookedScriptObject* object = HookedScriptObject::Make(world.engine);
        ASSERT_NE(object, nullptr);
        // One object in four is rooted, which makes 250 of the 1000. The others have nothing to
        // hold them.
        if (i % 4 == 0) {
            object->AddRoot();
            kept.push_back(object);
        }
    }
    JS::PrepareForFullGC(Context());
    // A shrinking collection compacts the heap and may move the surviving objects, so the pointers
    // between each JS object and its native have to be updated for the checks below to hold.
    JS::NonIncrementalGC(Context(), JS::GCOptions::Shrink, JS::GCReason::API);
    world.CollectGarbage();
    // 250 rooted objects and the published one give 251.
    EXPECT_EQ(Live(), static_cast<int>(kept.size()) + 1);
    for (HookedScriptObject* object : kept)
        ASSERT_EQ(BaseScriptObject::FromJSObject(object->GetJSObject()), object);
    for (HookedScriptObject* object : kept)
        object->RemoveRoot();
    world.CollectGarbage();
    EXPECT_EQ(Live(), 1) << "only the published object stays";
}

TEST_F(HookedScriptObjectTest, ATaggedHookedObjectHasNoNativeAndIsFinalisedWithoutOne)
{
    {
        // The inner block ends the life of the rooted handle, so the tagged object is garbage by
        // the time of the collection below.
        JSAutoRealm realm(Context(), world.engine.GetGlobalJSObject());
        JS::RootedObject tagged(Context(), ScriptObjectProxy::New(Context(), HookedScriptObject::Class(), nullptr));
        ASSERT_TRUE(tagged);
        // The private slot now holds the number 1 where a native pointer would stand. FromJSObject
        // has to tell the two apart, or it would hand out 1 as an address.
        BaseScriptObject::SetPrivateTag(tagged, 1);
        EXPECT_EQ(BaseScriptObject::GetPrivateValue(tagged), 1u);
        EXPECT_EQ(BaseScriptObject::FromJSObject(tagged), nullptr);
        // Its target is a plain object, never taken for the script object.
        EXPECT_EQ(BaseScriptObject::FromJSObject(js::GetProxyTargetObject(tagged)), nullptr);
        EXPECT_EQ(BaseScriptObject::GetPrivateValue(js::GetProxyTargetObject(tagged)), 0u);
    }
    world.CollectGarbage();
    // Finalising the tagged object must not delete its tag as if it were a native; only the
    // published object is counted.
    EXPECT_EQ(Live(), 1);
}

TEST(HookedScriptWorldTeardown, AWorldTornDownWithLiveHookedObjectsDeletesThemAll)
{
    const int liveBefore = HookedScriptObject::live;
    {
        ScriptTestWorld world;
        HookedScriptObject* rooted = HookedScriptObject::Make(world.engine);
        // The root is not removed before the shutdown, so this object shows that a root does not
        // keep a native alive past its engine.
        rooted->AddRoot();
        HookedScriptObject* published = HookedScriptObject::Make(world.engine);
        world.engine.GetGlobalObject()->PublishAsProperty(*published, "published");
        // Held by nothing, so it may go at any collection or at the shutdown.
        HookedScriptObject::Make(world.engine);
        // The object refers to itself directly and through a plain object, so counting references
        // alone could not free it.
        ASSERT_TRUE(world.Run(1, "published.self = published; published.cycle = {back: published};"));
        // Shut down by hand so that the count can be checked while the world still exists; the
        // world's destructor then meets an engine that is already shut down.
        world.engine.Shutdown();
        EXPECT_EQ(HookedScriptObject::live, liveBefore);
    }
}

}  // namespace
