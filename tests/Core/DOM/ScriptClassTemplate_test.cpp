/*
 * Checks how script classes appear and behave in a script world, using small test classes that
 * record the objects made from them. The fixture opens a world for each test; script text runs in
 * it, and results are read as text, as host lines or from that record. The record outlives a
 * single test, so it is cleared wherever new objects must be told from earlier ones. The class
 * tables are shared between worlds: they stay while another world is open and go with the last.
 */
#include "Common/Code/Utf8.h"
#include "Core/DOM/DOMManager.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "tests/support/RecordingScriptHost.h"
#include "tests/support/ScriptWorldChecks.h"
#include "tests/support/TestScriptClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class ScriptClassTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the world is made, because making it already creates the prototypes and
        // named objects that a test looks for; clearing afterwards would lose them.
        CreatedScriptObjects().clear();
        world.CreateScriptWorld(1, nullptr, &host, nullptr, nullptr, nullptr);
    }
    void TearDown() override { world.DestroyScriptWorld(); }
    std::string Value(const char16_t* source) { return ScriptletValue(world, source); }

    // Declared before the world, so it is destroyed after the world that was given its address.
    RecordingScriptHost host;
    DOMManager world{nullptr, TestScriptClasses()};
};

// True if at least one recorded object matches all three values; repeats are not counted.
bool WasCreated(int32_t classId, int32_t tag, uint32_t argumentCount)
{
    for (const CreatedScriptObject& made : CreatedScriptObjects()) {
        if (made.classId == classId && made.tag == tag && made.argumentCount == argumentCount)
            return true;
    }
    return false;
}

TEST_F(ScriptClassTemplateTest, TheWorldPublishesClassesNamedObjectsAndSharedEventObjects)
{
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"window === Window && mouse === Mouse && key === Key", "true"},
        {u"typeof Color", "function"},
        {u"typeof Behavior", "function"},
        {u"typeof Event", "object"},
        {u"Object.getPrototypeOf(window) === Object.getPrototypeOf(Window)", "true"},
        {u"window = 5; typeof window", "object"},
        {u"new Color(1, 2, 3) instanceof Color", "true"},
        {u"typeof new Color().sum", "function"},
    };
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(source));
        EXPECT_EQ(Value(source), expected);
    }
    // Indexed by event kind: kinds 0, 1 and 2 must give class ids 10, 11 and 12.
    const int32_t eventIds[] = {10, 11, 12};
    for (int32_t kind = 0; kind < 3; ++kind) {
        BaseScriptObject* shared = world.GetEventObject(kind);
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(shared->GetClassId(), eventIds[kind]);
        EXPECT_GT(shared->GetRootCount(), 0);
    }
}

TEST_F(ScriptClassTemplateTest, EachMakerHandsCreateItsConstructionTag)
{
    // Prototypes at initialisation (1), named objects (2), shared objects (3).
    EXPECT_TRUE(WasCreated(1, 1, 0));
    EXPECT_TRUE(WasCreated(9, 2, 0));
    EXPECT_TRUE(WasCreated(15, 2, 0));
    EXPECT_TRUE(WasCreated(10, 3, 0));
    // Leaves only what the next script makes, so the match below must come from new Color: tag 0
    // with three arguments.
    CreatedScriptObjects().clear();
    EXPECT_EQ(Value(u"new Color(0.5, 'a', {}) !== null"), "true");
    EXPECT_TRUE(WasCreated(1, 0, 3));
}

TEST_F(ScriptClassTemplateTest, WhatScriptsMayNotConstructMakesNothing)
{
    CreatedScriptObjects().clear();
    RunProgram(world, "Behavior();");
    EXPECT_EQ(host.Lines(), (Lines{"script error 0: General Script Error (test.js:0)"}));
    EXPECT_TRUE(CreatedScriptObjects().empty());
    host.Clear();
    RunProgram(world, "new Event();");
    ASSERT_EQ(host.Lines().size(), 1u);
    // Event is published as an object, not a function, so the script engine itself raises this
    // error, and only part of its wording is compared.
    EXPECT_NE(host.Lines()[0].find("not a constructor"), std::string::npos) << host.Lines()[0];
    EXPECT_TRUE(CreatedScriptObjects().empty());
}

TEST_F(ScriptClassTemplateTest, TinyIdPropertiesCrossByTheirValueType)
{
    // c is kept from row to row. The integer rows show halves rounding upwards: 2.5 gives 3 and
    // -2.5 gives -2. Refused text still stores 0 over the earlier 5, whereas scale turns 'x' into
    // NaN without an error. Writing 5 to other leaves null, and writing 1 to fixed leaves 99.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"var c = new Color(); c.red = 7; c.red", "7"},
        // Reported by the one integer conversion, and 0 is passed.
        {u"c.red = 5; c.red = 'not a number'", "error: Invalid Argument"},
        {u"c.red", "0"},
        {u"c.red = 2.5; c.red", "3"},
        {u"c.red = -2.5; c.red", "-2"},
        {u"c.red = undefined; c.red", "0"},
        {u"c.red = '12'; c.red + 1", "13"},
        {u"c.name = 42; typeof c.name + ' ' + c.name", "string 42"},
        {u"c.scale = '2.5'; c.scale", "2.5"},
        {u"c.scale = 'x'; c.scale", "NaN"},
        {u"c.on = 'yes'; c.on", "true"},
        {u"c.on = 0; c.on", "false"},
        {u"String(c.other)", "null"},
        {u"c.other = 5; String(c.other)", "null"},
        {u"c.other = c; c.other === c", "true"},
        {u"c.fixed = 1; c.fixed", "99"},
        {u"Object.prototype.hasOwnProperty.call(c, 'red')", "false"},
    };
    for (const auto& [source, expected] : cases) {
        SCOPED_TRACE(Utf16ToUtf8Lossy(source));
        EXPECT_EQ(Value(source), expected);
    }
    EXPECT_EQ(TestColorClass::GetPropertyKind(0), 2);
    EXPECT_EQ(TestColorClass::GetPropertyKind(4), 5);
    EXPECT_EQ(TestColorClass::GetPropertyKind(40), 0);
}

TEST_F(ScriptClassTemplateTest, AHookedClassHearsOrdinaryWrites)
{
    EXPECT_EQ(Value(u"var h = new Hooked(); h.speed = 3; h.speed"), "3");
    EXPECT_TRUE(WasCreated(50, 0, 0));
}

TEST_F(ScriptClassTemplateTest, OneWorldsTeardownLeavesTheClassTablesToAnother)
{
    RecordingScriptHost otherHost;
    auto other = std::make_unique<DOMManager>(nullptr, TestScriptClasses());
    other->CreateScriptWorld(2, nullptr, &otherHost, nullptr, nullptr, nullptr);
    EXPECT_EQ(ScriptletValue(*other, u"var c = new Color(); c.red = 4; c.red"), "4");
    other->DestroyScriptWorld();
    other.reset();

    EXPECT_FALSE(TestColorClass::GetProperties().empty());
    // 5 from red plus 2 from sum(1, 2) makes 7, so a property and a method both still work after
    // the other world is gone.
    EXPECT_EQ(Value(u"var d = new Color(); d.red = 5; d.red + d.sum(1, 2)"), "7");
    world.DestroyScriptWorld();
    // With no world left the tables go; the next world fills them again.
    EXPECT_TRUE(TestColorClass::GetProperties().empty());
    // Also leaves a world open for TearDown to destroy.
    world.CreateScriptWorld(1, nullptr, &host, nullptr, nullptr, nullptr);
    EXPECT_EQ(Value(u"var e = new Color(); e.red = 6; e.red"), "6");
}

}  // namespace
