// Values cross between scripts and the engine's own kinds; a number becomes
// a 32-bit integer by rounding halves upward, and a number without one is a
// script error rather than a wrapped or undefined integer.
#include "tests/support/ScriptTestWorld.h"

#include "Core/ScriptEngine/ScriptNumber.h"
#include "Core/ScriptEngine/ScriptValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// An empty integer marks a number the conversion has to refuse.
struct RoundingCase {
    double number;
    std::optional<int32_t> integer;
};

TEST(ScriptNumber, RoundsHalvesUpwardAndRefusesWhatHasNo32BitInteger)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // Halves go up, not away from zero: -2.5 becomes -2, while -2.6 becomes -3. The range is
    // judged after rounding, so 2147483647.4 still fits and 2147483647.5 would become 2147483648,
    // one too many. At the lower end -2147483648.5 rounds up to the smallest integer and
    // -2147483648.6 rounds down past it. That smallest value is written as a subtraction because
    // the literal 2147483648 does not fit an int.
    const RoundingCase cases[] = {
        {0.0, 0},
        {2.5, 3},
        {-2.5, -2},
        {2.4999, 2},
        {-2.6, -3},
        {-0.4, 0},
        {2147483647.0, 2147483647},
        {2147483647.4, 2147483647},
        {2147483647.5, std::nullopt},
        {-2147483648.0, -2147483647 - 1},
        {-2147483648.5, -2147483647 - 1},
        {-2147483648.6, std::nullopt},
        {4294967296.0, std::nullopt},
        {std::nan(""), std::nullopt},
        {infinity, std::nullopt},
        {-infinity, std::nullopt},
    };
    for (const RoundingCase& test : cases) {
        // No row expects 12345, so a conversion that claims success without writing its result
        // fails.
        int32_t integer = 12345;
        const bool converted = ScriptNumber::ToInt32Rounded(test.number, &integer);
        EXPECT_EQ(converted, test.integer.has_value()) << test.number;
        if (test.integer) {
            EXPECT_EQ(integer, *test.integer) << test.number;
        }
    }
}

// Keeps the value of a script expression for the conversions.
class ScriptValueTest : public ::testing::Test {
protected:
    ScriptValueTest() : realm(context(), world.engine.GetGlobalJSObject()), value(context()) {}

    JSContext* context() { return world.engine.GetJSContext(); }
    // The result goes to the rooted member because ASSERT_TRUE needs a function that returns void.
    // A failed assertion leaves only this helper: the test itself runs on with the value it had
    // before.
    void Evaluate(const char* expression)
    {
        JS::CompileOptions options(context());
        JS::SourceText<mozilla::Utf8Unit> source;
        // Borrowed means that the engine neither copies nor frees the text, so the expression has
        // to live through the evaluation; the string literals in the table do.
        ASSERT_TRUE(source.init(context(), expression, std::strlen(expression), JS::SourceOwnership::Borrowed));
        ASSERT_TRUE(JS::Evaluate(context(), options, source, &value)) << expression;
    }
    std::string Text(const WideString& text) { return Utf16ToUtf8Lossy(text.View()); }

    // The order of these three matters: realm and value are built from the world's context, so the
    // world comes first. On the way out the value is unrooted and the realm left before the world
    // ends.
    ScriptTestWorld world;
    JSAutoRealm realm;
    JS::RootedValue value;
};

// One row holds what a single script value gives in each conversion. The fields are independent of
// one another: undefined is NaN as a number yet a plain 0 as an integer, without the error that
// NaN itself causes.
struct ConversionCase {
    const char* expression;
    double number;  // NaN compares as NaN
    std::optional<int32_t> integer;  // none: a reported error, read as 0
    bool boolean;
    const char* text;  // UTF-8
};

TEST_F(ScriptValueTest, ScriptValuesConvertToEveryNativeKind)
{
    const double nan = std::nan("");
    // Objects are written in parentheses, since a bare {} at the start of a script is an empty
    // block and not an object. The row with valueOf and toString tells the two routes apart: the
    // numeric conversions see 4.5, and so the integer 5, while the text is "four".
    const ConversionCase cases[] = {
        {"undefined", nan, 0, false, "undefined"},
        {"null", 0, 0, false, "null"},
        {"true", 1, 1, true, "true"},
        {"false", 0, 0, false, "false"},
        {"3", 3, 3, true, "3"},
        {"2.5", 2.5, 3, true, "2.5"},
        {"-2.5", -2.5, -2, true, "-2.5"},
        {"'12'", 12, 12, true, "12"},
        {"' 7 '", 7, 7, true, " 7 "},
        {"'abc'", nan, std::nullopt, true, "abc"},
        {"''", 0, 0, false, ""},
        {"NaN", nan, std::nullopt, false, "NaN"},
        {"Infinity", INFINITY, std::nullopt, true, "Infinity"},
        {"2147483648", 2147483648.0, std::nullopt, true, "2147483648"},
        {"-2147483648", -2147483648.0, -2147483647 - 1, true, "-2147483648"},
        {"({})", nan, std::nullopt, true, "[object Object]"},
        {"[7]", 7, 7, true, "7"},
        {"({valueOf: function() { return 4.5; }, toString: function() { return 'four'; }})", 4.5, 5, true, "four"},
        {"'\\u0100\\u00e9'", nan, std::nullopt, true, "\u0100\u00e9"},
    };
    for (const ConversionCase& test : cases) {
        Evaluate(test.expression);
        const double number = ScriptValue::ToNumber(context(), value);
        if (std::isnan(test.number)) {
            EXPECT_TRUE(std::isnan(number)) << test.expression;
        } else {
            EXPECT_EQ(number, test.number) << test.expression;
        }
        // Only whether the float is NaN is compared; starting from 0 makes a row that expects NaN
        // fail if nothing is written.
        float single = 0;
        ScriptValue::ToFloatInto(context(), value, &single);
        EXPECT_EQ(std::isnan(single), std::isnan(test.number)) << test.expression;

        // Cleared here so that the count below covers the integer conversion alone, not an earlier
        // row's error.
        world.sink.errors.clear();
        // No row expects 99, so a refused conversion has to store 0 rather than leave the variable
        // as it was.
        int32_t integer = 99;
        ScriptValue::ToIntInto(context(), value, &integer);
        EXPECT_EQ(integer, test.integer.value_or(0)) << test.expression;
        // An ASSERT, because the message check below reads the first error and needs it to exist.
        ASSERT_EQ(world.sink.errors.size(), test.integer ? 0u : 1u) << test.expression;
        if (!test.integer) {
            EXPECT_EQ(world.sink.errors[0].message, "Invalid Argument");
        }

        // Starts as the opposite of the expected answer, so an output left unwritten fails.
        bool boolean = !test.boolean;
        ScriptValue::ToBoolInto(context(), value, &boolean);
        EXPECT_EQ(boolean, test.boolean) << test.expression;
        WideString text;
        ScriptValue::ToStringInto(context(), value, &text);
        EXPECT_EQ(Text(text), test.text) << test.expression;
    }
}

TEST_F(ScriptValueTest, NativeKindsBecomeScriptValues)
{
    // 1.5 has an exact binary form, so widening the float to a double loses nothing and the
    // comparison can be exact.
    JS::RootedValue converted(context(), ScriptValue::FromFloat(1.5f));
    EXPECT_EQ(ScriptValue::ToNumber(context(), converted), 1.5);
    converted = ScriptValue::FromInt(-7);
    EXPECT_EQ(ScriptValue::ToInt(context(), converted), -7);
    converted = ScriptValue::FromBool(true);
    EXPECT_TRUE(converted.isBoolean() && converted.toBoolean());
    converted = ScriptValue::FromString(context(), WideString(u"caf\u00e9 100%"));
    ASSERT_TRUE(converted.isString());
    EXPECT_EQ(Text(ScriptValue::ToString(context(), converted)), "caf\u00e9 100%");
    // An empty text has to arrive as a string of length 0, not as null or undefined.
    converted = ScriptValue::FromStringByValue(context(), WideString());
    EXPECT_TRUE(converted.isString());
    EXPECT_EQ(ScriptValue::ToString(context(), converted).GetLength(), 0);
}

TEST_F(ScriptValueTest, EveryCharacterOfATextReachesTheScriptAndComesBack)
{
    // Covers a character beyond 16 bits: U+1F600 takes two UTF-16 units, so these five characters
    // have size 6. The script's length counts the same units, and the way back is compared unit by
    // unit without passing through UTF-8.
    const std::u16string text = u"a\u0100\u20ac\U0001F600\xFF";
    JS::RootedValue converted(context(), ScriptValue::FromString(context(), WideString(text)));
    ASSERT_TRUE(converted.isString());
    EXPECT_EQ(JS_GetStringLength(converted.toString()), text.size());
    EXPECT_EQ(ScriptValue::ToString(context(), converted).View(), text);
}

}  // namespace
