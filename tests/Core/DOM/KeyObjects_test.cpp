/*
 * Checks the objects that give scripts a name, a code and a pressed state for each key, and the
 * table of names behind them. The fixture builds a script world around a fake key host, so a test
 * decides which keys are down and can see which codes were asked for. The table test needs no
 * world.
 */
#include "Core/DOM/DOMManager.h"
#include "Core/DOM/IScriptKeyHost.h"
#include "Core/DOM/KeyNameTable.h"
#include "tests/support/RecordingScriptHost.h"
#include "tests/support/ScriptWorldChecks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class FakeKeyHost : public IScriptKeyHost {
public:
    bool GetKeyState(int32_t key) override
    {
        asked.push_back(key);
        return down.count(key) != 0;
    }
    std::set<int32_t> down;
    std::vector<int32_t> asked;
};

class KeyObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { world.CreateScriptWorld(1, nullptr, &host, nullptr, nullptr, &keys); }
    void TearDown() override { world.DestroyScriptWorld(); }
    std::string Value(const char16_t* source) { return ScriptletValue(world, source); }

    // Members are destroyed in reverse order, so the world goes before the host and keys it was
    // given pointers to.
    RecordingScriptHost host;
    FakeKeyHost keys;
    DOMManager world;
};

TEST(KeyNameTableTest, CodesRiseInThreeRuns)
{
    const KeyNameRow* rows = KeyNameTable::Rows();
    for (size_t i = 1; i < KeyNameTable::kRowCount; ++i)
        EXPECT_GT(rows[i].code, rows[i - 1].code) << i;
    // Rows 0, 10 and 36 begin the runs of digits, letters and the remaining keys. Inside a run the
    // row follows from the code: 92 is one past 91, so it is row 37. 58 lies in the gap after the
    // digits and 174 past the end, and both find nothing.
    EXPECT_EQ(rows[0].code, 48);
    EXPECT_EQ(rows[10].code, 65);
    EXPECT_EQ(rows[36].code, 91);
    EXPECT_EQ(rows[KeyNameTable::kRowCount - 1].code, 173);
    EXPECT_EQ(KeyNameTable::FindByCode(100)->name, std::u16string(u"space"));
    EXPECT_EQ(KeyNameTable::FindByCode(92), &rows[37]);
    EXPECT_EQ(KeyNameTable::FindByCode(58), nullptr);
    EXPECT_EQ(KeyNameTable::FindByCode(174), nullptr);
}

TEST_F(KeyObjectsTest, KeysHaveTheirNamesAndCodes)
{
    struct Case {
        const char16_t* source;
        const char* value;
    };
    const Case cases[] = {
        {u"key.A.code", "65"},
        {u"key.zero.code", "48"},
        {u"key.back.code", "91"},
        {u"key.space.code", "100"},
        {u"key.numpad0.code", "115"},
        {u"key.F1.code", "131"},
        {u"key.F24.code", "154"},
        {u"key.numLock.code", "155"},
        {u"key.quote.code", "173"},
        {u"String(key.space)", "space"},
        {u"key.space.toString()", "space"},
        {u"key.forwardslash + ''", "forwardslash"},
        // Names are exact; a number names no key.
        {u"typeof key.a", "undefined"},
        {u"typeof key[65]", "undefined"},
        {u"typeof Key.A", "object"},
        {u"Object.keys(key).length", "119"},
        {u"Object.keys(key)[0] + ',' + Object.keys(key)[118]", "zero,quote"},
        // Assignments change nothing.
        {u"key.A = 5; key.A.code = 7; key.A.code", "65"},
        {u"key.A === key.A", "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Value(c.source), c.value) << c.value;
}

TEST_F(KeyObjectsTest, PressedAsksTheHostAtEveryRead)
{
    EXPECT_EQ(Value(u"key.space.pressed"), "false");
    keys.down.insert(100);
    // Drops the question asked by the first read, so the list below holds just the three reads
    // that follow; space appears twice because the answer is not remembered.
    keys.asked.clear();
    EXPECT_EQ(Value(u"[key.space.pressed, key.space.pressed, key.A.pressed].join()"), "true,true,false");
    EXPECT_EQ(keys.asked, (std::vector<int32_t>{100, 100, 65}));
    // The prototype has no host: never down, nothing asked.
    keys.asked.clear();
    EXPECT_EQ(Value(u"yyz.pressed"), "false");
    EXPECT_TRUE(keys.asked.empty());
}

TEST_F(KeyObjectsTest, ToStringTakesNoArguments)
{
    // The bad call is reported and gives undefined, and the program still goes on to its output.
    RunProgram(world, "output(key.space.toString(1))");
    EXPECT_EQ(host.Lines(), (std::vector<std::string>{"script error 0: Incorrect Number of Arguments (test.js:0)",
                                                      "output: undefined"}));
}

TEST(KeyObjectsWorldTest, WorldsMadeAndDestroyedLeaveTheirKeysBehindCleanly)
{
    RecordingScriptHost host;
    FakeKeyHost keys;
    for (int i = 0; i < 20; ++i) {
        DOMManager world;
        world.CreateScriptWorld(1, nullptr, &host, nullptr, nullptr, &keys);
        EXPECT_EQ(ScriptletValue(world, u"key.Z.code"), "90");
        // On odd rounds the script lets go of key but keeps its object in k, so the world is torn
        // down with the keys held another way.
        if (i % 2) {
            EXPECT_EQ(ScriptletValue(world, u"var k = key; key = null; k.Q.code"), "81");
        }
        world.DestroyScriptWorld();
    }
}
} // namespace
