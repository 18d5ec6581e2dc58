// A script world runs each behavior's script in its own scope, lists the
// functions it defines, calls them by name and defers the release of a
// script that is running.
#include "tests/support/ScriptTestWorld.h"

#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/ScriptValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Names = std::vector<std::string>;

class ScriptEngineTest : public ::testing::Test {
protected:
    // A scope object for a behavior, rooted while the test holds it.
    TestScriptObject* Scope()
    {
        // The root keeps the scope alive between runs, when no script may be holding it. No test
        // here removes it, so a scope lasts as long as its world.
        TestScriptObject* scope = TestScriptObject::Make(world.engine);
        scope->AddRoot();
        return scope;
    }
    // Reads the global named result, so a script with its own scope has to get its value out to
    // the global first.
    std::string Result() { return world.Evaluate("String(result)"); }

    ScriptTestWorld world;
};

TEST_F(ScriptEngineTest, EachScriptIdKeepsItsFunctionsAndVariablesInItsOwnScope)
{
    TestScriptObject* first = Scope();
    TestScriptObject* second = Scope();
    // Both scripts declare the same two names. Each declaration lands on the scope object passed
    // in, so the second does not overwrite the first.
    ASSERT_TRUE(world.Run(1, "var count = 1; function onUpdate() { return 'first ' + count; }", first));
    ASSERT_TRUE(world.Run(2, "var count = 2; function onUpdate() { return 'second ' + count; }", second));

    // Run without a scope, this script sees only globals. It uses typeof because that gives
    // "undefined" for an unknown name, where a plain read would throw. Its var also creates the
    // global result that record fills below.
    ASSERT_TRUE(world.Run(3, "var result = [typeof onUpdate, typeof count].join();"));
    EXPECT_EQ(Result(), "undefined,undefined");
    EXPECT_EQ(world.FunctionNames(1), Names{"onUpdate"});
    EXPECT_EQ(world.FunctionNames(2), Names{"onUpdate"});

    ASSERT_TRUE(world.Run(4, "function record(a, b) { result = a + b; }"));
    // A second run under the same id and scope finds onUpdate from the first run, while record is
    // found on the global. Each onUpdate reads the count of its own scope, so the texts end in 1
    // and 2.
    ASSERT_TRUE(world.Run(1, "record(onUpdate(), '');", first));
    EXPECT_EQ(Result(), "first 1");
    ASSERT_TRUE(world.Run(2, "record(onUpdate(), '');", second));
    EXPECT_EQ(Result(), "second 2");
    EXPECT_TRUE(world.sink.errors.empty());
}

TEST_F(ScriptEngineTest, TheNameListHoldsOnlyFunctionsInOrderAndGrowsWithEachRun)
{
    TestScriptObject* scope = Scope();
    ASSERT_TRUE(world.Run(7, "function b() {} var number = 3; function a() {}", scope));
    // The order is that of the definitions, not of the alphabet, and the variable between them is
    // left out.
    EXPECT_EQ(world.FunctionNames(7), (Names{"b", "a"}));
    ASSERT_TRUE(world.Run(7, "function c() {}", scope));
    // Each successful run appends all the functions the scope then holds, not just the new ones.
    // The second run therefore adds b, a and c to the b and a already listed, making five entries
    // with repeated names.
    EXPECT_EQ(world.FunctionNames(7), (Names{"b", "a", "b", "a", "c"}));
}

TEST_F(ScriptEngineTest, NameQueriesRefuseUnknownIdsNullCountsAndIndexesPastTheEnd)
{
    ASSERT_TRUE(world.Run(1, "function only() {}", Scope()));
    EXPECT_FALSE(world.engine.GetFunctionCount(1, nullptr));
    // Starts at 99 so that the check below shows the failed query writing 0 and not leaving the
    // value alone.
    uint32_t count = 99;
    EXPECT_FALSE(world.engine.GetFunctionCount(2, &count));
    EXPECT_EQ(count, 0u);
    NarrowString name("stale");
    // The script has one function, so index 0 is the last valid one. The refused query also
    // empties the name it was given.
    EXPECT_FALSE(world.engine.GetFunctionName(1, 1, &name));
    EXPECT_TRUE(name.IsEmpty());
    EXPECT_TRUE(world.engine.GetFunctionName(1, 0, &name));
    EXPECT_STREQ(name.GetText(), "only");
}

TEST_F(ScriptEngineTest, AScriptWithoutAScopeObjectDefinesGlobals)
{
    ASSERT_TRUE(world.Run(1, "function shared() { return 5; }"));
    EXPECT_EQ(world.Evaluate("shared()"), "5");
}

TEST_F(ScriptEngineTest, HandlersAreCalledByNameWithAnObjectOrTwoTexts)
{
    TestScriptObject* scope = Scope();
    TestScriptObject* event = Scope();
    // The var keeps result in the handlers' scope, so their assignments do not create a global.
    ASSERT_TRUE(world.Run(1,
                          "var result;"
                          "function onMouseDown(e) { result = 'object ' + (e instanceof Object) + ' ' + typeof e; }"
                          "function onCommand(a, b) { result = a + '|' + b + '|' + arguments.length; }",
                          scope));
    // The handlers' var lives in their scope; copied out to a global to read it.
    ASSERT_TRUE(world.engine.CallFunction1(1, "onMouseDown", event));
    // The name record is declared nowhere, so this assignment creates it on the global object,
    // where Evaluate can read it.
    ASSERT_TRUE(world.Run(1, "record = result;", scope));
    EXPECT_EQ(world.Evaluate("record"), "object true object");
    // Texts are UTF-8; bytes that are no UTF-8 stand for themselves.
    ASSERT_TRUE(world.engine.CallFunction2(1, "onCommand", "left", "right\xC3\xA9\xE2\x82\xAC"));
    ASSERT_TRUE(world.Run(1, "record = result + '|' + result.length;", scope));
    // The length counts characters, not bytes: 4 for left, 7 for the second text with its two
    // accented or symbol characters, 1 for the argument count and 2 separators make 14.
    EXPECT_EQ(world.Evaluate("record"), "left|right\xC3\xA9\xE2\x82\xAC|2|14");
    // The single byte is no valid UTF-8, so it becomes the character of the same value and comes
    // back as two bytes. The empty second text is still passed, so the handler counts 2 arguments.
    ASSERT_TRUE(world.engine.CallFunction2(1, "onCommand", "\xE9", ""));
    ASSERT_TRUE(world.Run(1, "record = result;", scope));
    EXPECT_EQ(world.Evaluate("record"), "\xC3\xA9||2");
    EXPECT_FALSE(world.engine.CallFunction2(1, "missing", "a", "b"));
    // An id that never ran fails without a report, so only the missing function above adds an
    // error.
    EXPECT_FALSE(world.engine.CallFunction1(9, "onMouseDown", event));
    EXPECT_EQ(world.sink.errors.size(), 1u);  // the missing function
}

TEST_F(ScriptEngineTest, BehaviorsSharingAProgramCompileItOnceAndEachKeepsItsOwnStateAndFileName)
{
    const char program[] = "var count = 0;\n"
                           "function onUpdate() { count++; record = count; }\n"
                           "function fail() { noSuchName(); }";
    // Declared on the global first, so the handlers of both scopes write to the same variable.
    ASSERT_TRUE(world.Run(9, "var record;"));
    const CompiledScriptCache& cache = world.engine.GetCompiledScripts();
    // Taken after the run above, which compiles a program of its own, so that the difference
    // covers just the two shared runs.
    const uint64_t compiles = cache.GetCompileCount();
    ASSERT_TRUE(world.Run(1, program, Scope(), "first.js"));
    ASSERT_TRUE(world.Run(2, program, Scope(), "second.js"));
    EXPECT_EQ(cache.GetCompileCount(), compiles + 1);
    EXPECT_EQ(world.FunctionNames(1), (Names{"onUpdate", "fail"}));
    EXPECT_EQ(world.FunctionNames(2), (Names{"onUpdate", "fail"}));

    // Three calls bring the first script's count to 3 and one call brings the second's to 1. The
    // last call was the second's, so record reads 1; a count shared between them would have given
    // 4 here.
    for (const int32_t scriptId : {1, 1, 1, 2})
        ASSERT_TRUE(world.engine.CallFunction1(scriptId, "onUpdate", nullptr));
    EXPECT_EQ(world.Evaluate("record"), "1");
    ASSERT_TRUE(world.engine.CallFunction1(1, "onUpdate", nullptr));
    EXPECT_EQ(world.Evaluate("record"), "4");

    // Each one's errors name its own file, at the program's line.
    EXPECT_FALSE(world.engine.CallFunction1(2, "fail", nullptr));
    // The second script failed first, so its file name comes first in the list. Both run the same
    // compiled program, so the file name has to come from the script and not from the program.
    EXPECT_FALSE(world.engine.CallFunction1(1, "fail", nullptr));
    ASSERT_EQ(world.sink.errors.size(), 2u);
    EXPECT_EQ(world.sink.errors[0].fileName, "second.js");
    EXPECT_EQ(world.sink.errors[1].fileName, "first.js");
    EXPECT_EQ(world.sink.errors[0].line, 2);
    EXPECT_EQ(world.sink.errors[0].message, world.sink.errors[1].message);
}

TEST_F(ScriptEngineTest, AnEditedProgramIsCompiledAfreshAndTheCacheStaysWithinItsBound)
{
    const CompiledScriptCache& cache = world.engine.GetCompiledScripts();
    ASSERT_TRUE(world.Run(1, "var said = 'first';", Scope()));
    const uint64_t compiles = cache.GetCompileCount();
    // One character apart: another program.
    TestScriptObject* edited = Scope();
    // The two texts have the same length and differ in the case of one letter, so a match on
    // length alone would wrongly run the first program and leave 'first' in said.
    ASSERT_TRUE(world.Run(2, "var said = 'First';", edited));
    EXPECT_EQ(cache.GetCompileCount(), compiles + 1);
    ASSERT_TRUE(world.Run(2, "record = said;", edited));
    EXPECT_EQ(world.Evaluate("record"), "First");

    // More programs than it keeps: the oldest goes and compiles again.
    for (size_t i = 0; i < CompiledScriptCache::kMaxEntries + 8; ++i) {
        // Each number makes a different text and so a new entry. Eight more than the limit are
        // enough to push out the programs that ran before the loop.
        const std::string program = "var n = " + std::to_string(i) + ";";
        ASSERT_TRUE(world.Run(3, program.c_str(), Scope()));
    }
    EXPECT_LE(cache.GetCount(), CompiledScriptCache::kMaxEntries);
    // Counted afresh after the loop: one more compile for the very first program shows that it had
    // been dropped.
    const uint64_t before = cache.GetCompileCount();
    ASSERT_TRUE(world.Run(4, "var said = 'first';", Scope()));
    EXPECT_EQ(cache.GetCompileCount(), before + 1);
    // A program larger than the whole budget runs without being kept.
    const std::string large = "var big = '" + std::string(CompiledScriptCache::kMaxTextUnits, 'x') + "';";
    // The text between the quotes fills the budget by itself, and the statement around it goes
    // over. The unchanged count shows that the program was not added and that no entry was dropped
    // to make room for it.
    const size_t kept = cache.GetCount();
    ASSERT_TRUE(world.Run(5, large.c_str(), Scope()));
    EXPECT_EQ(cache.GetCount(), kept);
    EXPECT_TRUE(world.sink.errors.empty());
}

TEST_F(ScriptEngineTest, ASecondWorldCannotSeeTheFirstWorldsGlobals)
{
    ASSERT_TRUE(world.Run(1, "var secret = 42; function reveal() { return secret; }"));
    // Both worlds are alive at once, so whatever their engines share in the process has to keep
    // their globals apart. Writing secret in one leaves the value in the other.
    ScriptTestWorld other;
    EXPECT_EQ(other.Evaluate("typeof secret + ' ' + typeof reveal"), "undefined undefined");
    ASSERT_TRUE(other.Run(1, "var secret = 'other';"));
    EXPECT_EQ(world.Evaluate("reveal()"), "42");
    EXPECT_EQ(other.Evaluate("secret"), "other");
}

TEST_F(ScriptEngineTest, ScriptletsGiveTheirValueOrTheirBareErrorWithoutReportingIt)
{
    EXPECT_EQ(world.Evaluate("1 + 1"), "2");
    // A declaration has no value of its own, so the answer is empty text and not "undefined".
    EXPECT_EQ(world.Evaluate("var unused = 3;"), "");
    const std::string syntax = world.Evaluate("1 +* 2");
    // Looking backwards from position 0 finds the prefix only at the very start. The prefix is 7
    // characters long, so a longer text means that some message follows it.
    EXPECT_EQ(syntax.rfind("error: ", 0), 0u) << syntax;
    EXPECT_GT(syntax.size(), 7u);
    EXPECT_TRUE(world.sink.errors.empty());

    bool error = true;
    NarrowString text("old");
    EXPECT_FALSE(world.engine.EvaluateScriptlet("Scriptlet", "throw new Error('bad')", &error, &text));
    EXPECT_TRUE(error);
    // The old text is replaced by the message of the Error object, without the "Error: " that its
    // own text would carry.
    EXPECT_STREQ(text.GetText(), "bad");
    EXPECT_TRUE(world.sink.errors.empty());
}

// A native that releases a script while its handler runs.
ScriptEngine* gReleasingEngine = nullptr;
// A native is a plain function with no place for an engine pointer, so it reads the global above,
// which a test has to set before any script calls it. It releases id 1 whoever the caller is.
bool ReleaseScriptOne(JSContext*, unsigned argc, JS::Value* vp)
{
    gReleasingEngine->ReleaseScript(1);
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

TEST_F(ScriptEngineTest, AReleaseFromInsideAHandlerWaitsUntilTheHandlerHasReturned)
{
    gReleasingEngine = &world.engine;
    world.engine.DefineFunction("releaseMe", &ReleaseScriptOne, 0);
    TestScriptObject* scope = Scope();
    // The assignment after the release matters: the handler still needs its scope once releaseMe
    // has returned.
    ASSERT_TRUE(world.Run(1, "var after = 0; function onClick(a, b) { releaseMe(); after = 1; }", scope));
    EXPECT_TRUE(world.engine.CallFunction2(1, "onClick", "", ""));
    // Still there: the handler finished and its scope still answers.
    uint32_t count = 0;
    // Returning from the handler does not carry out the release yet. It happens at the next run,
    // here that of script 2, after which id 1 is unknown.
    EXPECT_TRUE(world.engine.GetFunctionCount(1, &count));
    ASSERT_TRUE(world.Run(2, "var done = 1;"));
    EXPECT_FALSE(world.engine.GetFunctionCount(1, &count));

    // The same id runs again in a fresh context; a later flush leaves it be.
    ASSERT_TRUE(world.Run(1, "function fresh() {}", Scope()));
    EXPECT_TRUE(world.engine.ReleaseScript(5));  // never ran: harmless
    ASSERT_TRUE(world.Run(3, "var later = 1;"));
    // The list holds only the new function: the old onClick is gone with the released script, and
    // the earlier release is not applied a second time to the new one.
    EXPECT_EQ(world.FunctionNames(1), Names{"fresh"});
    EXPECT_TRUE(world.sink.errors.empty());
}

TEST_F(ScriptEngineTest, AScriptThatReleasesItselfAtTopLevelFinishesItsEvaluation)
{
    gReleasingEngine = &world.engine;
    world.engine.DefineFunction("releaseMe", &ReleaseScriptOne, 0);
    TestScriptObject* scope = Scope();
    ASSERT_TRUE(world.Run(1, "releaseMe(); function stillListed() {}", scope));
    // The release was asked for during the evaluation, yet the run succeeds and its functions are
    // recorded.
    EXPECT_EQ(world.FunctionNames(1), Names{"stillListed"});
    // Releasing another id also carries out the waiting release, so no further run is needed for
    // id 1 to go.
    EXPECT_TRUE(world.engine.ReleaseScript(6));
    EXPECT_TRUE(world.FunctionNames(1).empty());
}

TEST(ScriptEngineLifecycle, AnEngineNeverInitialisedDoesNothing)
{
    // Init is not called, so each call below has to notice that there is no context and answer
    // false, and Shutdown has to accept having nothing to end.
    ScriptEngine engine;
    EXPECT_FALSE(engine.RunScript("x.js", "1", 1, nullptr, 1));
    EXPECT_FALSE(engine.CallFunction2(1, "f", "", ""));
    EXPECT_FALSE(engine.ReleaseScript(1));
    bool error = false;
    NarrowString text;
    EXPECT_FALSE(engine.EvaluateScriptlet("Scriptlet", "1", &error, &text));
    engine.Shutdown();
    EXPECT_FALSE(engine.IsInitialised());
}

TEST(ScriptEngineLifecycle, AnEngineShutDownAndInitialisedAgainStartsEmpty)
{
    ScriptTestWorld world;
    ASSERT_TRUE(world.Run(1, "var kept = 1; function f() {}"));
    world.engine.Shutdown();
    world.engine.Init(0x800000, 8192);
    // The sink is set on the global object, so it has to be set again for the one that belongs to
    // the new start.
    world.engine.GetGlobalObject()->SetErrorSink(&world.sink);
    EXPECT_EQ(world.Evaluate("typeof kept"), "undefined");
    EXPECT_FALSE(world.engine.CallFunction2(1, "f", "", ""));
}

}  // namespace
