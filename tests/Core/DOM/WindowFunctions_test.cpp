/*
 * Follows the global window functions, such as alert, prompt and navigate, from a script call to
 * the host operation behind them. RecordingScriptHost turns what reaches it, script errors
 * included, into lines of text, so comparing the whole list also shows that nothing else happened.
 * Its answer fields are set before a call to steer what the script gets back. The last test uses a
 * full presentation instead, because relative addresses are resolved against its source URL.
 */
#include "Core/DOM/DOMManager.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "tests/support/RecordingScriptHost.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/ScriptWorldChecks.h"
#include "tests/support/ScriptedPresentation.h"
#include "tests/support/TestAssetScriptClasses.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class WindowFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override { world.CreateScriptWorld(1, nullptr, &host, nullptr, nullptr, nullptr); }
    void TearDown() override { world.DestroyScriptWorld(); }

    void Run(const char* source) { RunProgram(world, source); }
    std::string Value(const char16_t* source) { return ScriptletValue(world, source); }

    RecordingScriptHost host;
    DOMManager world;
};

TEST_F(WindowFunctionsTest, EachFunctionReachesItsHostOperationWithItsArguments)
{
    struct Case {
        const char* call;
        Lines host;
    };
    // Arguments arrive converted to text or number, so {} becomes "[object Object]". Empty strings
    // still leave their separating blanks, which is why a navigate line can end in three spaces.
    // The 512 after a prompt is the size of the answer buffer.
    const Case cases[] = {
        {"alert('hello')", {"alert: hello"}},
        {"output(1.5)", {"output: 1.5"}},
        {"confirm({})", {"confirm: [object Object]"}},
        {"confirm(42)", {"confirm: 42"}},
        {"beep()", {"beep"}},
        {"externalCommand('play', 'intro')", {"externalCommand: play intro"}},
        {"navigate('http://example.com/', 3, '_top', 'a=1', 'X: y')",
         {"navigate: http://example.com/ 3 _top a=1 X: y"}},
        // Flags that are no number are reported by the conversion and pass 0.
        {"navigate('https://example.com/', 'many', '', '', '')",
         {"script error 0: Invalid Argument (test.js:0)", "navigate: https://example.com/ 0   "}},
        {"prompt('name?', 'anon')", {"prompt: name? [anon] 512"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Lines pile up across calls, so without this a row would also see those of the rows
        // before it.
        host.Clear();
        Run(c.call);
        EXPECT_EQ(host.Lines(), c.host);
    }
}

// Surplus arguments are refused as well as missing ones, although plain JavaScript functions
// ignore them. The single expected line shows both that the error is reported once and that no
// host operation ran.
TEST_F(WindowFunctionsTest, AWrongArgumentCountIsScriptErrorOneAndCallsNoHost)
{
    const char* const calls[] = {
        "alert()",        "alert('a', 'b')", "output()", "confirm()", "confirm('a', 'b')",
        "prompt('a')",    "prompt('a', 'b', 'c')",      "beep(1)",  "externalCommand('a')",
        "navigate('http://example.com/', 0, '', '')", "reportError()", "reportError('a', 'b')",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        host.Clear();
        Run(call);
        EXPECT_EQ(host.Lines(), (Lines{"script error 0: Incorrect Number of Arguments (test.js:0)"}));
    }
}

// Both confirm answers are tried, so a fixed result would fail one of them. alert has no answer to
// hand back and gives undefined.
TEST_F(WindowFunctionsTest, ResultsAreTheHostsAnswers)
{
    host.confirmAnswer = true;
    EXPECT_EQ(Value(u"confirm('sure?')"), "true");
    host.confirmAnswer = false;
    EXPECT_EQ(Value(u"confirm('sure?')"), "false");
    EXPECT_EQ(Value(u"navigate('http://example.com/', 0, '', '', '')"), "true");
    host.promptAnswer = u"Ada";
    EXPECT_EQ(Value(u"prompt('name?', '')"), "Ada");
    EXPECT_EQ(Value(u"typeof alert('x')"), "undefined");
}

// The 512 characters of the buffer include the terminating zero, so 600 characters are cut to 511.
TEST_F(WindowFunctionsTest, APromptAnswerIsCutToTheBufferWithItsTerminatingZero)
{
    host.promptAnswer = std::u16string(600, u'x');
    EXPECT_EQ(Value(u"prompt('long?', '').length"), "511");
}

// What counts is the scheme up to its colon, in any letter case: "Http:relative" passes, while
// "httpx:" and a leading blank do not. Addresses without a scheme fail here, as this world has no
// source URL to complete them.
TEST_F(WindowFunctionsTest, NavigateReachesTheHostOnlyForWebPages)
{
    struct Case {
        const char16_t* url;
        bool passes;
    };
    const Case cases[] = {
        {u"http://example.com/", true},     {u"HTTPS://example.com/a?b", true},
        {u"Http:relative", true},           {u"file:///etc/passwd", false},
        {u"javascript:alert(1)", false},    {u"ftp://example.com/", false},
        {u"httpx://example.com/", false},   {u" http://example.com/", false},
        {u"mailto:someone@example.com", false}, {u"about:blank", false},
        {u"", false},                       {u"/relative/page.html", false},
    };
    for (const Case& c : cases) {
        const std::string url = Utf16ToUtf8Lossy(c.url);
        SCOPED_TRACE(url);
        host.Clear();
        // The address is pasted between single quotes, so a new row must not contain a quote or a
        // backslash.
        const std::string call = "navigate('" + url + "', 0, '_blank', 'post', 'Header: 1')";
        EXPECT_EQ(ScriptletValue(world, call), c.passes ? "true" : "false");
        // Zero lines for a refused address means that the refusal is silent: the script gets
        // false, and no error is recorded.
        EXPECT_EQ(host.Lines().size(), c.passes ? 1u : 0u);
    }
}

TEST_F(WindowFunctionsTest, ReportErrorReportsItsTextVerbatim)
{
    Run("\n\nreportError('100%s done, %d left %%')");
    EXPECT_EQ(host.Lines(), (Lines{"script error 0: 100%s done, %d left %% (test.js:2)"}));
}

// The functions look at the object they are called on. Through another object they give a harmless
// default, false or an empty text, and report no error.
TEST_F(WindowFunctionsTest, AFunctionCalledThroughAnotherObjectReachesNoHost)
{
    ScriptEngine& engine = *world.GetScriptEngine();
    TestScriptObject* thing = TestScriptObject::Make(engine);
    ASSERT_NE(thing, nullptr);
    {
        // The engine's objects may be touched from C++ only inside a realm; the block leaves it
        // again before the scriptlets run.
        JSAutoRealm realm(engine.GetJSContext(), engine.GetGlobalJSObject());
        engine.GetGlobalObject()->PublishAsProperty(*thing, "thing");
    }
    // Both answers differ from the defaults expected below, so a call that did reach the host
    // would show in its result too.
    host.confirmAnswer = true;
    host.promptAnswer = u"answer";
    EXPECT_EQ(Value(u"thing.confirm = confirm; thing.confirm('x')"), "false");
    EXPECT_EQ(Value(u"thing.prompt = prompt; thing.prompt('a', 'b')"), "");
    EXPECT_EQ(Value(u"thing.navigate = navigate; thing.navigate('http://example.com/', 0, '', '', '')"), "false");
    Run("thing.alert = alert; thing.alert('x'); thing.beep = beep; thing.beep();");
    EXPECT_TRUE(host.Lines().empty());
    // The same functions called plainly reach the host.
    EXPECT_EQ(Value(u"confirm('x')"), "true");
}

}  // namespace

namespace {

// The address is completed first and checked afterwards. From /shows/intro.qx, "../top.html?a=1"
// becomes /top.html?a=1, and "//other.example/x" takes over the presentation's https. Beside a
// file: presentation, "next.html" becomes a file: address and is refused, while a complete https
// address still passes.
TEST(WindowFunctionsNavigateTest, ARelativeUrlNamesAPageBesideThePresentationThenMustBeAWebPage)
{
    struct Case {
        const char16_t* presentation;
        const char* url;
        Lines host;
    };
    const Case cases[] = {
        {u"http://127.0.0.1:8080/shows/intro.qx", "next.html", {"navigate: http://127.0.0.1:8080/shows/next.html 0   "}},
        {u"http://127.0.0.1:8080/shows/intro.qx", "../top.html?a=1", {"navigate: http://127.0.0.1:8080/top.html?a=1 0   "}},
        {u"https://example.com/a/b/show.qx", "/root.html", {"navigate: https://example.com/root.html 0   "}},
        {u"https://example.com/a/show.qx", "//other.example/x", {"navigate: https://other.example/x 0   "}},
        {u"https://example.com/a/show.qx", "http://elsewhere.example/", {"navigate: http://elsewhere.example/ 0   "}},
        {u"https://example.com/a/show.qx", "javascript:alert(1)", {}},
        // A page beside a presentation on this machine is no web page.
        {u"file:///home/author/shows/intro.qx", "next.html", {}},
        {u"file:///home/author/shows/intro.qx", "https://example.com/next.html",
         {"navigate: https://example.com/next.html 0   "}},
        {u"", "next.html", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A new presentation for each row, so neither the source URL nor recorded lines carry
        // over.
        ScriptedPresentation scripted(kTestPlayerId, TestAssetScriptClasses());
        scripted.presentation.SetSourceUrl(WideString(c.presentation));
        // Printing the result records it as one more line, after the navigate line if the host was
        // reached; the expected list is extended to match.
        const std::string call = std::string("output(navigate('") + c.url + "', 0, '', '', ''));";
        Lines expected = c.host;
        expected.push_back(c.host.empty() ? "output: false" : "output: true");
        EXPECT_EQ(scripted.Run(call.c_str()), expected);
    }
}

}  // namespace
