// Script objects pair a JSObject with a native object: counted roots keep
// the JSObject alive, the collector's release of an unrooted one deletes
// the native object at a safe point (never inside the collector), objects
// the collector moves stay found, and a world torn down with live objects
// deletes them all.
#include "tests/support/ScriptTestWorld.h"

#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/MainScriptContext.h"

#include <gtest/gtest.h>

namespace {

// Counts native objects relative to the number alive when the test began, so leftovers from
// elsewhere in the process do not matter. After each test it checks that no native object was
// deleted while the collector was running.
class BaseScriptObjectTest : public ::testing::Test {
protected:
    BaseScriptObjectTest() : liveBefore(TestScriptObject::live) { TestScriptObject::deletedDuringCollection = 0; }
    // This body runs before `world` is destroyed, so deletions during the world's own teardown are
    // not covered here; the teardown test at the end checks those.
    ~BaseScriptObjectTest() override { EXPECT_EQ(TestScriptObject::deletedDuringCollection, 0); }

    GlobalScriptObject& Global() { return *world.engine.GetGlobalObject(); }
    JSContext* Context() { return world.engine.GetJSContext(); }
    int Live() const { return TestScriptObject::live - liveBefore; }
    // A shrinking collection compacts the heap, which is what makes objects move. Preparing for a
    // full one first puts all zones in its scope.
    void ShrinkingCollection()
    {
        JS::PrepareForFullGC(Context());
        JS::NonIncrementalGC(Context(), JS::GCOptions::Shrink, JS::GCReason::API);
        world.CollectGarbage();
    }

    // Has to stay declared before `world`: members are initialised in declaration order, and the
    // baseline must be taken before the world can create objects.
    const int liveBefore;
    ScriptTestWorld world;
};

TEST_F(BaseScriptObjectTest, CountedRootsKeepTheObjectUntilTheLastRootGoes)
{
    TestScriptObject* object = TestScriptObject::Make(world.engine);
    object->AddRoot();
    object->AddRoot();
    // Two roots minus one leaves one, so the collection that follows must spare the object.
    object->RemoveRoot();
    world.CollectGarbage();
    ASSERT_EQ(Live(), 1);
    EXPECT_EQ(BaseScriptObject::FromJSObject(object->GetJSObject()), object);
    object->RemoveRoot();
    world.CollectGarbage();
    EXPECT_EQ(Live(), 0);
}

TEST_F(BaseScriptObjectTest, AnObjectScriptsStillReachSurvivesWithoutRoots)
{
    TestScriptObject* object = TestScriptObject::Make(world.engine);
    Global().PublishAsProperty(*object, "kept");
    world.CollectGarbage();
    EXPECT_EQ(Live(), 1);
    EXPECT_EQ(world.Evaluate("typeof kept"), "object");
    // A true result means just that the script ran: outside strict mode a refused delete does not
    // throw. The object is expected to go after the native side has unpublished it too.
    ASSERT_TRUE(world.Run(1, "delete kept;"));
    Global().UnpublishProperty(*object, "kept");
    world.CollectGarbage();
    EXPECT_EQ(Live(), 0);
}

TEST_F(BaseScriptObjectTest, AnObjectFinalisedWhileStillATagDeletesNothing)
{
    {
        // Creating a JSObject needs a current realm. The block also ends the rooted handle before
        // the collection, which could not finalise the object otherwise.
        JSAutoRealm realm(Context(), world.engine.GetGlobalJSObject());
        JS::RootedObject tagged(Context(), JS_NewObject(Context(), TestScriptObject::Class()));
        // A private value of 2 is a plain tag, not a native object, so the lookup gives null and
        // finalising must not treat the value as a pointer.
        BaseScriptObject::SetPrivateTag(tagged, 2);
        EXPECT_EQ(BaseScriptObject::GetPrivateValue(tagged), 2u);
        EXPECT_EQ(BaseScriptObject::FromJSObject(tagged), nullptr);
    }
    world.CollectGarbage();
    EXPECT_EQ(Live(), 0);
}

TEST_F(BaseScriptObjectTest, ObjectsTheCollectorMovesAreStillFoundFromTheirNativeObjects)
{
    std::vector<TestScriptObject*> kept;
    for (int i = 0; i < 2000; ++i) {
        TestScriptObject* object = TestScriptObject::Make(world.engine);
        // Every fourth object is rooted, 500 of 2000. The 1500 unrooted ones between them leave
        // gaps, which gives the compacting collection a reason to move the survivors.
        if (i % 4 == 0) {
            object->AddRoot();
            kept.push_back(object);
        }
    }
    ShrinkingCollection();
    EXPECT_EQ(Live(), static_cast<int>(kept.size()));
    for (TestScriptObject* object : kept)
        ASSERT_EQ(BaseScriptObject::FromJSObject(object->GetJSObject()), object);
    for (TestScriptObject* object : kept)
        object->RemoveRoot();
}

TEST_F(BaseScriptObjectTest, APublishedObjectIsEnumerableAndReadOnlyUnderItsClassName)
{
    TestScriptObject* object = TestScriptObject::Make(world.engine);
    // A null name publishes the object under its class name, TestObject.
    Global().PublishAsProperty(*object, nullptr);
    // Assigning to a read-only property is silently ignored outside strict mode, so the script
    // succeeds and the value stays.
    ASSERT_TRUE(world.Run(1, "var before = TestObject; TestObject = 5;"));
    EXPECT_EQ(world.Evaluate("String(TestObject === before) + ' ' + Object.keys(this).indexOf('TestObject')"),
              "true 0");
    Global().UnpublishProperty(*object, nullptr);
    EXPECT_EQ(world.Evaluate("typeof TestObject"), "undefined");
}

TEST_F(BaseScriptObjectTest, PublishingWithoutAJSObjectRaises)
{
    TestScriptObject* object = TestScriptObject::Make(world.engine);
    object->AddRoot();
    TestScriptObject* unbound = TestScriptObject::Make(world.engine);
    // Leaves the native object without a JSObject. The collector can then no longer release it, so
    // the test deletes it itself.
    unbound->DetachForTeardown();
    EXPECT_THROW(unbound->PublishAsProperty(*object, "x"), CQVExceptionClass);
    EXPECT_THROW(object->PublishAsProperty(*unbound, "x"), CQVExceptionClass);
    delete unbound;
    object->RemoveRoot();
}

TEST_F(BaseScriptObjectTest, DynamicPropertiesReachTheNativeObjectByNameOrTinyId)
{
    TestScriptObject* object = TestScriptObject::Make(world.engine);
    Global().PublishAsProperty(*object, "thing");
    object->DefineDynamicProperty(WideString("size"), false);
    // Handlers of this property are given the number 3 instead of the name, which the call log
    // shows as #3.
    object->DefineDynamicPropertyWithTinyId(WideString("width"), false, 3);
    object->DefineDynamicProperty(WideString("fixed"), true);
    object->DefineDynamicProperty(WideString("fails"), false);

    EXPECT_EQ(world.Evaluate("thing.size"), "1");
    ASSERT_TRUE(world.Run(1, "thing.size = 'big'; thing.width = 8; thing.fixed = 9;"));
    EXPECT_EQ(world.Evaluate("[thing.size, thing.width, thing.fixed].join()"), "big,30,1");
    // The first "get size" comes from the Evaluate before the assignments. Writing `fixed` leaves
    // no entry, because the property is read-only and the native setter is not reached.
    EXPECT_EQ(object->propertyCalls,
              (std::vector<std::string>{"get size", "set size big", "set #3 8", "get size", "get #3", "get fixed"}));
    EXPECT_EQ(world.Evaluate("Object.keys(thing).join()"), "size,width,fixed,fails");

    // The failing getter reports one error but does not stop the script, so the second variable is
    // still set.
    ASSERT_TRUE(world.Run(2, "var after = thing.fails; var went = 'on';"));
    ASSERT_EQ(world.sink.errors.size(), 1u);
    EXPECT_EQ(world.sink.errors[0].message, "General Script Error");
    EXPECT_EQ(world.Evaluate("went"), "on");
}

TEST_F(BaseScriptObjectTest, APrototypeCreatesBoundObjectsOfItsClass)
{
    TestScriptObject* prototype = TestScriptObject::Make(world.engine);
    prototype->AddRoot();
    BaseScriptObject* created = prototype->CreateScriptObject(nullptr, nullptr, 3);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(BaseScriptObject::FromJSObject(created->GetJSObject()), created);
    EXPECT_EQ(BaseScriptObject::GetPrivateValue(created->GetJSObject()), BaseScriptObject::kBoundValue);
    {
        // The rooted handles must end with this block, or they would keep the created object alive
        // through the collection below.
        JSAutoRealm realm(Context(), created->GetJSObject());
        JS::RootedObject object(Context(), created->GetJSObject());
        JS::RootedObject proto(Context());
        ASSERT_TRUE(JS_GetPrototype(Context(), object, &proto));
        EXPECT_EQ(proto, prototype->GetJSObject());
    }
    EXPECT_EQ(Live(), 2);
    world.CollectGarbage();
    EXPECT_EQ(Live(), 1) << "the unrooted object goes";
    prototype->RemoveRoot();
}

TEST_F(BaseScriptObjectTest, ClassPrototypesKeepTheirFirstRegistration)
{
    TestScriptObject* first = TestScriptObject::Make(world.engine);
    TestScriptObject* second = TestScriptObject::Make(world.engine);
    EXPECT_TRUE(Global().RegisterClassPrototype(100, first));
    // A second registration under the same number reports success but changes nothing: the lookup
    // still finds the first object.
    EXPECT_TRUE(Global().RegisterClassPrototype(100, second));
    BaseScriptObject* found = nullptr;
    ASSERT_TRUE(Global().FindClassPrototype(100, &found));
    EXPECT_EQ(found, first);
    EXPECT_FALSE(Global().FindClassPrototype(101, &found));
}

TEST_F(BaseScriptObjectTest, ClearingTheGlobalScopeEndsOnCyclesAndDeepNesting)
{
    // Two objects that refer to each other, one that refers to itself, and a chain of 100000
    // nested objects. Clearing must remember what it has visited to finish on the cycles, and must
    // not recurse once per level, or the chain could exhaust the native stack.
    ASSERT_TRUE(world.Run(1,
                          "var a = {}; var b = {other: a}; a.other = b; assigned = {self: a};"
                          "var deep = {}; var node = deep; for (var i = 0; i < 100000; i++) { node = node.next = {}; }"));
    ASSERT_TRUE(world.Run(2, "var held = b;"));
    Global().ClearScope();
    // Declared variables stay declared, emptied; the objects lose their properties.
    EXPECT_EQ(world.Evaluate("[typeof a, typeof b, typeof deep, typeof assigned, typeof held].join()"),
              "undefined,undefined,undefined,undefined,undefined");
    // `assigned` was created without var, so it is an ordinary deletable property and disappears,
    // whereas declared variables remain with the value undefined.
    EXPECT_EQ(world.Evaluate("Object.keys(this).indexOf('assigned')"), "-1");
}

TEST(ScriptWorldTeardown, AWorldTornDownWithLiveScriptObjectsDeletesThemAll)
{
    const int liveBefore = TestScriptObject::live;
    TestScriptObject::deletedDuringCollection = 0;
    {
        ScriptTestWorld world;
        TestScriptObject* rooted = TestScriptObject::Make(world.engine);
        // The two roots are never released, so teardown has to delete an object whose root count
        // is still above zero.
        rooted->AddRoot();
        rooted->AddRoot();
        TestScriptObject* published = TestScriptObject::Make(world.engine);
        world.engine.GetGlobalObject()->PublishAsProperty(*published, "published");
        TestScriptObject::Make(world.engine);  // unreachable, not yet collected
        // Ties the published object into cycles through itself and through a plain object, so
        // teardown cannot rely on references running out.
        ASSERT_TRUE(world.Run(1, "published.self = published; var cycle = {p: published}; published.back = cycle;",
                              rooted));
        EXPECT_EQ(TestScriptObject::live - liveBefore, 3);
        // Shut down explicitly, so the count can be checked while `world` still exists; its
        // destructor then runs on an engine already shut down.
        world.engine.Shutdown();
        EXPECT_EQ(TestScriptObject::live, liveBefore);
    }
    EXPECT_EQ(TestScriptObject::deletedDuringCollection, 0);
}

}  // namespace
