/*
 * Publishes native host objects to scripts and checks the traffic in both directions. TableHost
 * describes itself from tables, answers reads by property id, and records writes and calls as
 * variants, so a test can compare what a script saw with what the host received. Names matter when
 * an object is published and when a method is called; property reads and writes travel by id. The
 * world refers to the host that was added, so the host has to outlive it.
 */
#include "Common/Code/Utf8.h"
#include "Core/DOM/DynamicScriptObject.h"
#include "Core/DOM/IScriptableObject.h"
#include "Core/Player/PlayerScriptObject.h"
#include "tests/support/AssetScriptStage.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/ScriptWorldChecks.h"
#include "tests/support/ScriptedPresentation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// One row of a host's property table. The name is a borrowed pointer, so it has to outlive the
// host; the tests pass literals.
struct HostProperty {
    const char16_t* name;
    ScriptVariant::Type type;
    bool readOnly;
    // The key handed to GetProperty and SetProperty, independent of the row's position.
    int32_t id;
};

// The argument count is what a script sees as the function's length; calls may pass more.
struct HostMethod {
    const char16_t* name;
    int32_t argumentCount;
};

// A host object that answers from tables and records what scripts do.
class TableHost final : public IScriptableObject {
public:
    TableHost(const char16_t* name, std::vector<HostProperty> properties, std::vector<HostMethod> methods = {})
        : name_(name), properties_(std::move(properties)), methods_(std::move(methods))
    {
    }

    void GetName(int32_t capacity, char16_t* buffer) override { CopyScriptableName(name_, capacity, buffer); }
    float GetVersion() override { return 1.5f; }
    // One more than the table holds, so whoever enumerates the properties must cope with
    // GetPropertyInfo answering false. With its seven rows, clock reports eight.
    int32_t GetPropertyCount() override { return static_cast<int32_t>(properties_.size()) + 1; }
    // The index past the table is refused.
    bool GetPropertyInfo(int32_t index, int32_t capacity, char16_t* name, int32_t* type, bool* readOnly,
                         int32_t* id) override
    {
        if (index < 0 || index >= static_cast<int32_t>(properties_.size()))
            return false;
        const HostProperty& row = properties_[static_cast<size_t>(index)];
        CopyScriptableName(row.name, capacity, name);
        *type = row.type;
        *readOnly = row.readOnly;
        *id = row.id;
        return true;
    }
    int32_t GetMethodCount() override { return static_cast<int32_t>(methods_.size()); }
    bool GetMethodInfo(int32_t index, int32_t capacity, char16_t* name, int32_t* argumentCount) override
    {
        if (index < 0 || index >= static_cast<int32_t>(methods_.size()))
            return false;
        CopyScriptableName(methods_[static_cast<size_t>(index)].name, capacity, name);
        *argumentCount = methods_[static_cast<size_t>(index)].argumentCount;
        return true;
    }
    // Records the write without applying it, so a later read still gives the fixed answer for that
    // id.
    void SetProperty(int32_t id, const ScriptVariant& value) override { writes.emplace_back(id, value); }
    void GetProperty(int32_t id, ScriptVariant& value) override
    {
        // Counts reads of every id. Id 0 returns the count itself, so two reads in a row differ by
        // one and a cached value would show. Ids without a case leave the variant as it came,
        // which is how spare reads as null.
        ++reads;
        switch (id) {
        case 0: value.SetLong(reads); break;
        case 1: value.SetFloat(2.5f); break;
        case 2: value.SetString(u"ticking"); break;
        case 3: value.SetBool(true); break;
        case 4: value.SetObject(nested); break;
        default: break;
        }
    }
    void CallMethod(const char16_t* name, int32_t count, const ScriptVariant* arguments,
                    ScriptVariant& result) override
    {
        // Copies the arguments, so the record stays valid after the call returns. Methods other
        // than add leave the result untouched, and the script gets null.
        calls.emplace_back(name, std::vector<ScriptVariant>(arguments, arguments + count));
        if (std::u16string(name) == u"add")
            result.SetFloat(arguments[0].GetFloat() + arguments[1].GetFloat());
    }

    int32_t reads = 0;
    // Not owned; the object has to stay alive while scripts can reach it.
    IScriptableObject* nested = nullptr;
    std::vector<std::pair<int32_t, ScriptVariant>> writes;
    std::vector<std::pair<std::u16string, std::vector<ScriptVariant>>> calls;

private:
    const char16_t* name_;
    std::vector<HostProperty> properties_;
    std::vector<HostMethod> methods_;
};

// The variant's value as text; empty for an empty variant.
std::string Describe(const ScriptVariant& value)
{
    // An object variant falls to the default too and gives empty text, so compare the type as well
    // when empty is expected. A float of 3 reads as 300.
    switch (value.GetType()) {
    case ScriptVariant::kBool: return value.GetBool() ? "true" : "false";
    case ScriptVariant::kLong: return std::to_string(value.GetLong());
    // In hundredths: the process's locale may write numbers its own way.
    case ScriptVariant::kFloat: return std::to_string(std::lround(value.GetFloat() * 100.0f));
    case ScriptVariant::kString: return Utf16ToUtf8Lossy(value.GetString().View());
    default: return "";
    }
}

class PublishedHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The nested object has to be set before clock is added, because later changes of this
        // pointer aren't seen by scripts.
        clock.nested = &hand;
        scripted.presentation.AddHostObject(&clock);
    }

    std::string Value(const char16_t* source) { return scripted.Value(source); }
    Lines Run(const char* program)
    {
        // Drops lines left by earlier programs, so the result belongs to this one.
        scripted.host.Clear();
        RunProgram(scripted.World(), program);
        return scripted.host.Lines();
    }

    // The order of these members matters: destruction runs backwards, so the presentation and its
    // world go first, then clock, then the hand that clock points to.
    TableHost hand{u"hand", {{u"angle", ScriptVariant::kFloat, true, 0}}};
    TableHost clock{u"clock",
                    {{u"time", ScriptVariant::kLong, true, 0},
                     {u"speed", ScriptVariant::kFloat, false, 1},
                     {u"label", ScriptVariant::kString, false, 2},
                     {u"on", ScriptVariant::kBool, false, 3},
                     {u"inner", ScriptVariant::kObject, true, 4},
                     {u"spare", ScriptVariant::kObject, true, 5},
                     {u"far", ScriptVariant::kLong, true, 200}},
                    {{u"add", 2}, {u"nothing", 0}}};
    ScriptedPresentation scripted{1, ScriptClassCatalog::BuiltIn()};
};

TEST_F(PublishedHost, PropertiesAskTheHostAtEveryRead)
{
    // Publishing may already have read some properties, so the final check compares with this
    // count and not with zero.
    const int32_t before = clock.reads;
    EXPECT_EQ(Value(u"typeof clock + ' ' + (clock instanceof Object)"), "object true");
    EXPECT_EQ(Value(u"var a = clock.time, b = clock.time; (b - a) + ' ' + (typeof a)"), "1 number");
    EXPECT_EQ(Value(u"clock.speed + ' ' + clock.label + ' ' + clock.on"), "2.5 ticking true");
    EXPECT_EQ(Value(u"String(clock.spare)"), "null");
    // The row with id 200 is in the host's table but isn't published. It is missing from the keys
    // below as well, where hand, the name of the nested object, follows inner as an extra
    // property.
    EXPECT_EQ(Value(u"'far' in clock"), "false");
    EXPECT_EQ(Value(u"Object.keys(clock).join()"), "time,speed,label,on,inner,hand,spare,add,nothing");
    EXPECT_EQ(Value(u"clock.toString() + ' ' + String(clock.hand)"), "clock hand");
    EXPECT_GT(clock.reads, before);
}

TEST_F(PublishedHost, AHostObjectPropertyIsTheNestedObjectPublishedOnce)
{
    EXPECT_EQ(Value(u"(clock.inner === clock.hand) + ' ' + typeof clock.hand.angle"), "true number");
    // The host answering another object later changes nothing for scripts.
    TableHost other{u"other", {}};
    clock.nested = &other;
    EXPECT_EQ(Value(u"clock.inner.toString() + ' ' + (clock.inner === clock.hand)"), "hand true");
    // Both names of the nested object are read-only. Assigning to them is silent, and the host
    // hears nothing of it.
    EXPECT_EQ(Run("clock.inner = 5; clock.hand = 5;"), Lines{});
    EXPECT_TRUE(clock.writes.empty());
}

// Numbers arrive as floats. An object or null isn't refused even for a float property: the host
// gets an empty variant, so a write still counts as one.
TEST_F(PublishedHost, WritesReachTheHostAsVariants)
{
    struct Case {
        const char* program;
        ScriptVariant::Type type;
        std::string text;
    };
    const Case cases[] = {
        {"clock.speed = 3;", ScriptVariant::kFloat, "300"},
        {"clock.label = 'fast';", ScriptVariant::kString, "fast"},
        {"clock.on = false;", ScriptVariant::kBool, "false"},
        {"clock.speed = {};", ScriptVariant::kEmpty, ""},
        {"clock.speed = null;", ScriptVariant::kEmpty, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.program);
        // Without this the count of one below would include the writes of earlier cases.
        clock.writes.clear();
        EXPECT_EQ(Run(test.program), Lines{});
        ASSERT_EQ(clock.writes.size(), 1u);
        const ScriptVariant& written = clock.writes[0].second;
        EXPECT_EQ(written.GetType(), test.type);
        EXPECT_EQ(Describe(written), test.text);
    }
}

// There are two ways to fail. Writing a read-only property or the global name itself is ignored
// silently, while a number without a finite float value, such as 1e300, raises an error. The host
// must see neither.
TEST_F(PublishedHost, WhatCannotBeWrittenChangesNothing)
{
    const std::pair<const char*, Lines> cases[] = {
        {"clock.time = 99; output(clock.time !== 99);", {"output: true"}},
        {"clock = 5; output(typeof clock);", {"output: object"}},
        {"clock.speed = NaN;", {kInvalid}},
        {"clock.speed = Infinity;", {kInvalid}},
        {"clock.speed = 1e300;", {kInvalid}},
    };
    for (const auto& [program, lines] : cases) {
        SCOPED_TRACE(program);
        EXPECT_EQ(Run(program), lines);
    }
    EXPECT_TRUE(clock.writes.empty());
}

TEST_F(PublishedHost, MethodsCallTheHostWithEveryArgument)
{
    EXPECT_EQ(Value(u"clock.add.length + ' ' + clock.nothing.length"), "2 0");
    // Add declares two arguments, but the surplus ones are passed on too: 1 + 2 gives 3, and the
    // record holds five variants. The plain object among them becomes an empty variant and keeps
    // its place, so later arguments don't shift.
    EXPECT_EQ(Value(u"clock.add(1, 2, 'x', {}, true)"), "3");
    ASSERT_EQ(clock.calls.size(), 1u);
    EXPECT_EQ(clock.calls[0].first, u"add");
    std::vector<ScriptVariant::Type> types;
    for (const ScriptVariant& argument : clock.calls[0].second)
        types.push_back(argument.GetType());
    EXPECT_EQ(types, (std::vector<ScriptVariant::Type>{ScriptVariant::kFloat, ScriptVariant::kFloat,
                                                       ScriptVariant::kString, ScriptVariant::kEmpty,
                                                       ScriptVariant::kBool}));
    EXPECT_EQ(Value(u"String(clock.nothing())"), "null");
    EXPECT_EQ(clock.calls.size(), 2u);
    EXPECT_EQ(Run("clock.add(NaN, 1);"), Lines{kInvalid});
    // Still two: NaN is refused while the arguments are converted, before the host is called.
    EXPECT_EQ(clock.calls.size(), 2u);
}

// The receiver decides the error. A method called on an object with no host behind it reports the
// failed initialization, a real host given a surplus argument reports the count, and a property
// getter on a foreign receiver gives the general error.
TEST_F(PublishedHost, WithoutAHostEveryAccessIsAnError)
{
    const std::string noHost = ScriptTableErrorLine("Object Initialization Failure");
    const std::pair<const char*, Lines> cases[] = {
        {"this['2112'].toString();", {noHost}},
        {"clock.add.call({}, 1, 2);", {noHost}},
        {"clock.toString(1);", {kCount}},
        // Another object's accessor is no way in: the prototype is not the clock.
        {"Object.getOwnPropertyDescriptor(clock, 'time').get.call(this['2112']);", {kGeneral}},
    };
    for (const auto& [program, lines] : cases) {
        SCOPED_TRACE(program);
        EXPECT_EQ(Run(program), lines);
    }
    EXPECT_TRUE(clock.calls.empty());
}

TEST_F(PublishedHost, AWorldMadeAgainPublishesItsHostObjectsAgain)
{
    // Nothing adds clock a second time, so it can come back only because the presentation
    // remembers its host objects across a reset. The nested hand has to return with it.
    scripted.presentation.Reset();
    EXPECT_EQ(Value(u"clock.toString() + ' ' + clock.hand.toString()"), "clock hand");
}

TEST(DynamicScriptObjectTest, HostNamesKeepEveryCharacter)
{
    // The host outlives the world that publishes it.
    TableHost gauge{u"Uhr\u03a9", {{u"gr\u00f6\u00dfe", ScriptVariant::kString, true, 2}}, {{u"\u6642", 0}}};
    ScriptedPresentation scripted(1, ScriptClassCatalog::BuiltIn());
    scripted.presentation.AddHostObject(&gauge);
    EXPECT_EQ(scripted.Value(u"Uhr\u03a9.gr\u00f6\u00dfe + ' ' + Uhr\u03a9 + ' ' + Object.keys(Uhr\u03a9).join()"),
              "ticking UhrΩ größe,時");
    // The value is ignored; what matters is that the name reaches CallMethod unchanged, since
    // methods are called by name and not by id.
    scripted.Value(u"Uhr\u03a9.\u6642()");
    ASSERT_EQ(gauge.calls.size(), 1u);
    EXPECT_EQ(gauge.calls[0].first, u"\u6642");
}

// Two preconditions of AddHostObject, tested one at a time: a live world given a null object, and
// a real object given to a manager whose world was never made. Both raise the same error from the
// same source.
TEST(DynamicScriptObjectTest, HostObjectsNeedAWorldAndAnObject)
{
    ScriptedPresentation scripted(1, ScriptClassCatalog::BuiltIn());
    // The literal is above 0x7FFFFFFF and therefore unsigned, while HRESULT is signed, hence the
    // cast.
    const auto error = static_cast<HRESULT>(0x80043C8C);
    EXPECT_TRUE(RaisesQVException([&] { scripted.World().AddHostObject(nullptr); }, error, u"Core\\DOM\\DOMManager"));
    DOMManager never;
    TableHost clock{u"clock", {}};
    EXPECT_TRUE(RaisesQVException([&] { never.AddHostObject(&clock); }, error, u"Core\\DOM\\DOMManager"));
}

}  // namespace
