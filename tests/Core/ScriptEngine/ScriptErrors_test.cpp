// Every script error reaches the world's error sink with its text, the
// script's file name and the line (counted from 0), and the script goes on
// after a native reports one.
#include "tests/support/ScriptTestWorld.h"

#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/ScriptNative.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

std::string Narrow(const WideString& text)
{
    return Utf16ToUtf8Lossy(text.View());
}

// Natives of the tests, each an operation behind a trampoline.
std::vector<std::string> gCalls;

// The first parameter is the object the function is called on and does not count as a script
// argument. The index comes as text, so a script can ask for any row, even one outside the table.
void RaiseIndex(BaseScriptObject&, const WideString& index)
{
    throw CScriptErrorException(std::stoi(Narrow(index)));
}
void RaiseOther(BaseScriptObject&)
{
    throw std::runtime_error("not a script error");
}
void RecordText(BaseScriptObject&, const WideString& text)
{
    gCalls.push_back("text " + Narrow(text));
}
WideString Answer(BaseScriptObject&, const WideString& first, const WideString& second)
{
    gCalls.push_back("answer " + Narrow(first) + " " + Narrow(second));
    // The wide answer is one character with code 256, the first that does not fit in a byte, so a
    // result narrowed on its way back would be noticed.
    return first.EqualsNarrowText("wide") ? WideString(u"\u0100") : WideString("answered");
}
bool Confirm(BaseScriptObject&, const WideString& text)
{
    return text.EqualsNarrowText("yes");
}
void TakeObject(BaseScriptObject&, BaseScriptObject* argument)
{
    // An object without a native arrives as null, so the operation has to refuse it itself. A
    // value that is no object is refused before this point is reached.
    if (!argument)
        throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
    gCalls.push_back("object " + std::to_string(argument->GetClassId()));
}

class ScriptErrorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is a global that outlives each test, so it is emptied before the next one
        // starts.
        gCalls.clear();
        ScriptEngine& engine = world.engine;
        engine.DefineFunction("raise", &ScriptNative::Function<&RaiseIndex>, 1);
        engine.DefineFunction("raiseOther", &ScriptNative::Function<&RaiseOther>, 0);
        engine.DefineFunction("record", &ScriptNative::Function<&RecordText>, 1);
        // The number given here does not decide how many arguments are accepted: answer is defined
        // with 1 but refuses a single argument, and take is defined with 0 but accepts one. The
        // count follows the parameters of the operation.
        engine.DefineFunction("answer", &ScriptNative::Function<&Answer>, 1);
        engine.DefineFunction("confirm", &ScriptNative::Function<&Confirm>, 1);
        engine.DefineFunction("take", &ScriptNative::Function<&TakeObject>, 0);
        engine.DefineFunction("reportError", &ScriptNative::ReportError, 1);
    }

    // Runs the script as behavior.js and answers the errors it reported.
    std::vector<RecordedScriptError> Errors(const char* source)
    {
        world.sink.errors.clear();
        // The result of the run is ignored because many of the scripts are meant to fail; what
        // counts is what reached the sink.
        world.Run(1, source, nullptr, "behavior.js");
        return world.sink.errors;
    }

    ScriptTestWorld world;
};

struct TableRow {
    const char* index;
    const char* text;
};

TEST_F(ScriptErrorsTest, EveryRowOfTheTableReachesTheSinkFromANativeAtItsFileAndLine)
{
    // The indexes 0 to 7 have texts of their own. 8 lies just past the end and -1 just before the
    // start, and both give the text for an unknown error.
    const TableRow rows[] = {
        {"0", "General Script Error"},
        {"1", "Incorrect Number of Arguments"},
        {"2", "Invalid Type Assignment"},
        {"3", "Invalid Argument"},
        {"4", "Object Initialization Failure"},
        {"5", "The Asset script object has been deprecated. Please refer to the documentation for more information."},
        {"6", "An empty Image Asset is not valid. Please create an Image from a base library Asset."},
        {"7", "An empty Behavior Asset is not valid. Please create an Behavior from a base library Asset."},
        {"8", "Unknown Error"},
        {"-1", "Unknown Error"},
    };
    for (const TableRow& row : rows) {
        // The call stands on the third line, which counts as 2. The assignment follows on the same
        // line, so it would be skipped if the report stopped the script.
        const std::string source = std::string("var after = 0;\n\n  raise('") + row.index + "'); after = 1;";
        const auto errors = Errors(source.c_str());
        ASSERT_EQ(errors.size(), 1u) << row.index;
        EXPECT_EQ(errors[0].message, row.text);
        EXPECT_EQ(errors[0].fileName, "behavior.js");
        EXPECT_EQ(errors[0].line, 2);
        EXPECT_EQ(world.Evaluate("after"), "1") << "the script goes on after the report";
    }
}

TEST_F(ScriptErrorsTest, TheTrampolinesCheckCountsTypesAndTurnOtherFailuresIntoTheGeneralError)
{
    struct Case {
        const char* source;
        const char* message;
        // What the operation itself should have recorded. It is empty in every row, so for record
        // and answer a wrong count is caught before the operation runs.
        std::vector<std::string> calls;
    };
    // The two take rows fail in different places: 3 is no object and is refused as a wrong type,
    // while {} is an object without a native, which TakeObject refuses as an invalid argument.
    const Case cases[] = {
        {"record('a', 'b');", "Incorrect Number of Arguments", {}},
        {"record();", "Incorrect Number of Arguments", {}},
        {"answer('only one');", "Incorrect Number of Arguments", {}},
        {"take(3);", "Invalid Type Assignment", {}},
        {"take({});", "Invalid Argument", {}},
        {"raiseOther();", "General Script Error", {}},
        {"raiseOther(1);", "Incorrect Number of Arguments", {}},
    };
    for (const Case& test : cases) {
        gCalls.clear();
        const auto errors = Errors(test.source);
        ASSERT_EQ(errors.size(), 1u) << test.source;
        EXPECT_EQ(errors[0].message, test.message) << test.source;
        EXPECT_EQ(errors[0].line, 0);
        EXPECT_EQ(gCalls, test.calls) << test.source;
    }
}

TEST_F(ScriptErrorsTest, TheTrampolinesConvertArgumentsAndResults)
{
    // Arguments become text by the rules of the language: the number gives "3", null gives "null",
    // and an object gives what its toString returns.
    EXPECT_TRUE(Errors("record(3); record(null); record({toString: function() { return 'obj'; }});").empty());
    EXPECT_EQ(gCalls, (std::vector<std::string>{"text 3", "text null", "text obj"}));
    // The number 2 is converted on its way in, and confirm(1) compares "1" with "yes" and so gives
    // false. The results come back as text and as true or false.
    EXPECT_EQ(world.Evaluate("answer('a', 2) + ' ' + confirm('yes') + ' ' + confirm(1)"), "answered true false");
    // A text result keeps characters beyond one byte.
    EXPECT_EQ(world.Evaluate("answer('wide', 'x').charCodeAt(0)"), "256");
    // A script object of another class is handed over with its native object.
    TestScriptObject* object = TestScriptObject::Make(world.engine);
    // Publishing gives the script a name for the object and keeps it alive while the script runs.
    world.engine.GetGlobalObject()->PublishAsProperty(*object, "thing");
    gCalls.clear();
    EXPECT_TRUE(Errors("take(thing);").empty());
    // 100 is the class id of TestScriptObject, so the operation was given the right native.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"object 100"}));
}

TEST_F(ScriptErrorsTest, ANativeCalledOnAnObjectWithoutANativeObjectDoesNothing)
{
    // Called as o.f, the function has o as its object, and o has no native. The operation is not
    // run and nothing is reported, and the script gets undefined where confirm would have given
    // true.
    EXPECT_TRUE(Errors("var o = {f: record, c: confirm}; o.f('x'); var r = o.c('yes');").empty());
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(world.Evaluate("typeof r"), "undefined");
}

TEST_F(ScriptErrorsTest, ReportErrorReportsItsTextVerbatim)
{
    const auto errors = Errors("\nreportError('100% %s of %d');");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "100% %s of %d");
    EXPECT_EQ(errors[0].line, 1);
    EXPECT_EQ(Errors("reportError('a', 'b');")[0].message, "Incorrect Number of Arguments");
}

TEST_F(ScriptErrorsTest, AScriptThatFailsIsReportedOnceAndRecordsNoFunctions)
{
    // The function exists before the first statement runs, since declarations are hoisted, but the
    // run fails on its fourth line, so the name is not listed.
    const auto thrown = Errors("function never() {}\n\n\nundefinedName + 1;");
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(thrown[0].message, "undefinedName is not defined");
    EXPECT_EQ(thrown[0].fileName, "behavior.js");
    EXPECT_EQ(thrown[0].line, 3);
    EXPECT_NE(thrown[0].errorNumber, 0);
    EXPECT_TRUE(world.FunctionNames(1).empty());

    // This script fails while it is being compiled. The wording belongs to the JS engine, so only
    // the line and the presence of a message are checked.
    const auto syntax = Errors("\nfunction broken( {");
    ASSERT_EQ(syntax.size(), 1u);
    EXPECT_EQ(syntax[0].line, 1);
    EXPECT_FALSE(syntax[0].message.empty());
}

TEST_F(ScriptErrorsTest, AHandlerThatThrowsIsReportedAndTheCallFails)
{
    ASSERT_TRUE(world.Run(2, "function onClick(a, b) {\n  throw new Error(a + b);\n}", nullptr, "click.js"));
    // The handler joins its two texts into the message, which shows that they arrived in order.
    // The error names the file the handler was defined in and the line of the throw, not the place
    // of the call.
    EXPECT_FALSE(world.engine.CallFunction2(2, "onClick", "x", "y"));
    ASSERT_EQ(world.sink.errors.size(), 1u);
    EXPECT_EQ(world.sink.errors[0].message, "xy");
    EXPECT_EQ(world.sink.errors[0].fileName, "click.js");
    EXPECT_EQ(world.sink.errors[0].line, 1);
}

TEST_F(ScriptErrorsTest, WithoutASinkErrorsAreDropped)
{
    world.engine.GetGlobalObject()->SetErrorSink(nullptr);
    // The helper still reads the sink that was detached, so an empty list means that nothing was
    // delivered to it.
    EXPECT_TRUE(Errors("raise('1');").empty());
}

TEST_F(ScriptErrorsTest, AScriptletCapturesANativesErrorInsteadOfReportingIt)
{
    world.sink.errors.clear();
    // The script's last value would be 5, but a captured error takes its place as the answer.
    EXPECT_EQ(world.Evaluate("raise('7'); 5"), "error: An empty Behavior Asset is not valid. Please create an Behavior from a base library Asset.");
    EXPECT_TRUE(world.sink.errors.empty());
    EXPECT_EQ(Errors("raise('4');").size(), 1u) << "capture ends with the scriptlet";
}

}  // namespace
