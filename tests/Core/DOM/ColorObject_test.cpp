/*
 * Evaluates short scripts against Color and compares the result's text with the expected text. The
 * cases look at one colour in three ways: integer properties that round and clamp, a text form
 * that truncates, and the fractional value behind both, which methods change without clamping. A
 * variable set in one Value call is still there in the next, and the failure tests depend on that:
 * they make a colour, provoke an error and read the colour back.
 */
#include "tests/Core/DOM/ValueScriptTest.h"

namespace {

using ColorObjectTest = ValueScriptTest;

// The four integer properties of the colour in c, joined.
const std::string kRGBA = "[c.r, c.g, c.b, c.a].join()";

// Each argument replaces one component of 0,0,0,255, and a fifth is ignored. Null counts as 0 and
// true as 1, whereas undefined leaves the starting value, so an omitted alpha stays 255. Out of
// range integers are clamped: 300 becomes 255 and -5 becomes 0.
TEST_F(ColorObjectTest, ConstructorStartsFromOpaqueBlackAndClampsIntegers)
{
    const TextCase cases[] = {
        {"var c = new Color(); [c.r, c.g, c.b, c.a].join()", "0,0,0,255"},
        {"var c = new Color(300, -5); [c.r, c.g, c.b, c.a].join()", "255,0,0,255"},
        {"var c = new Color(1, 2, 3, 4, 5); [c.r, c.g, c.b, c.a].join()", "1,2,3,4"},
        // Strings, numbers and booleans count; objects and undefined keep the start.
        {"var c = new Color('10', true, {}, undefined); [c.r, c.g, c.b, c.a].join()", "10,1,0,255"},
        {"var c = new Color(null, 7); [c.r, c.g, c.b, c.a].join()", "0,7,0,255"},
        // Rounded to the nearest integer, halves upward.
        {"new Color(127.5).r", "128"},
        {"new Color(127.4).r", "127"},
        {"new Color() instanceof Color", "true"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

// Writes convert as the constructor does for strings, booleans and null, then round and clamp:
// 127.5 reads back as 128, 1000 as 255 and -3 as 0. Undefined differs: the constructor skips it,
// but assigning it is an error, as the next test shows.
TEST_F(ColorObjectTest, PropertiesReadAndWriteIntegersOverFractions)
{
    const TextCase cases[] = {
        {"var c = new Color(); c.r = 128; c.r", "128"},
        {"var c = new Color(); c.g = '200'; c.g", "200"},
        {"var c = new Color(); c.b = true; c.b", "1"},
        {"var c = new Color(); c.a = 127.5; c.a", "128"},
        {"var c = new Color(); c.r = 1000; c.r", "255"},
        {"var c = new Color(9, 9, 9, 9); c.a = -3; c.a", "0"},
        {"var c = new Color(9, 9, 9, 9); c.r = null; c.r", "0"},
        // One object's value is its own.
        {"var c = new Color(); var d = new Color(); c.r = 10; d.r", "0"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

TEST_F(ColorObjectTest, AssigningANumberWithoutAnIntegerIsAnErrorAndChangesNothing)
{
    // The last two are finite but lie outside the signed 32-bit range of -2147483648 to
    // 2147483647, so they are refused. By contrast 1000 is an integer that fits, and is clamped to
    // 255.
    const char* const values[] = {"NaN", "Infinity", "-Infinity", "'red'", "undefined", "{}", "1e10", "-3e9"};
    for (const char* value : values) {
        // A var statement has no value, so empty text means that it ran without an error. The
        // colour is made afresh for each value, which keeps one failure from spoiling the later
        // rounds.
        ASSERT_EQ(Value("var c = new Color(9, 8, 7, 6)"), "");
        for (const char* property : {"r", "g", "b", "a"}) {
            EXPECT_EQ(Value(std::string("c.") + property + " = " + value), kInvalidError) << value;
        }
        // Reading the four components together also catches a refused write that landed on a
        // neighbouring one.
        EXPECT_EQ(Value(kRGBA), "9,8,7,6") << value;
    }
}

// Clamping belongs to reading a property, not to the arithmetic, so a chain of calls can leave the
// 0 to 255 range and return. Contrast moves a component away from the middle: 102 is 0.4 of 255,
// (0.4 - 0.5) * 1.5 + 0.5 = 0.35, and 0.35 * 255 = 89.25 reads as 89, with alpha left alone. Blend
// multiplies fractions, so 255 with 128 gives 128. Negative takes alpha along: 255 - 55 = 200.
TEST_F(ColorObjectTest, MethodsWorkInPlaceWithoutClamping)
{
    // Numbers in fromString wrap modulo 256 instead of clamping: 256 gives 0, -1 gives 255, 257
    // gives 1 and 767 gives 767 - 512 = 255. Components that the text doesn't reach keep their
    // value, so '10 20' leaves blue and alpha at 9.
    const TextCase cases[] = {
        {"new Color(255, 0, 0, 255).toString()", "255 000 000 255"},
        // Text truncates, the properties round.
        {"var c = new Color(255, 255, 255, 255); c.scale(0.5); c.toString() + '/' + c.r", "127 127 127 127/128"},
        {"var c = new Color(9, 9, 9, 9); c.fromString('10 20 30 40'); [c.r, c.g, c.b, c.a].join()", "10,20,30,40"},
        {"var c = new Color(9, 9, 9, 9); c.fromString('10 20'); [c.r, c.g, c.b, c.a].join()", "10,20,9,9"},
        {"var c = new Color(9, 9, 9, 9); c.fromString(42); [c.r, c.g, c.b, c.a].join()", "42,9,9,9"},
        {"var c = new Color(); c.fromString('256 1 2 3'); [c.r, c.g, c.b, c.a].join()", "0,1,2,3"},
        {"var c = new Color(); c.fromString('-1 257 -255 767'); [c.r, c.g, c.b, c.a].join()", "255,1,1,255"},
        {"var c = new Color(255, 255, 255, 255); c.negative(); [c.r, c.g, c.b, c.a].join()", "0,0,0,0"},
        {"var c = new Color(55, 0, 255, 55); c.negative(); [c.r, c.g, c.b, c.a].join()", "200,255,0,200"},
        // Alpha reaches 2 and comes back: nothing was clamped on the way.
        {"var c = new Color(100, 0, 0, 255); c.scale(2); c.scale(0.5); [c.r, c.g, c.b, c.a].join()", "100,0,0,255"},
        {"var c = new Color(102, 153, 0, 200); c.contrast(1.5); [c.r, c.g, c.b, c.a].join()", "89,166,0,200"},
        {"var c = new Color(255, 0, 0, 255); c.saturation(0); c.toString()", "054 054 054 255"},
        {"var c = new Color(255, 0, 0, 255); c.saturation(2); c.saturation(0.5); [c.r, c.g, c.b].join()", "255,0,0"},
        {"var c = new Color(100, 10, 0, 255); c.add(new Color(50, 10, 5, 0)); [c.r, c.g, c.b, c.a].join()",
         "150,20,5,255"},
        {"var c = new Color(100, 10, 0, 255); c.subtract(new Color(50, 10, 5, 55)); [c.r, c.g, c.b, c.a].join()",
         "50,0,0,200"},
        {"var c = new Color(255, 128, 0, 255); c.blend(new Color(128, 255, 255, 128)); [c.r, c.g, c.b, c.a].join()",
         "128,128,0,128"},
        // t = 0 gives the argument, t = 1 keeps the receiver.
        {"var c = new Color(200, 0, 0, 255); c.linear(new Color(0, 100, 0, 55), 0); [c.r, c.g, c.b, c.a].join()",
         "0,100,0,55"},
        {"var c = new Color(200, 0, 0, 255); c.linear(new Color(0, 100, 0, 55), 1); [c.r, c.g, c.b, c.a].join()",
         "200,0,0,255"},
        {"var c = new Color(200, 0, 0, 255); c.linear(new Color(0, 100, 0, 55), 0.5); [c.r, c.g, c.b, c.a].join()",
         "100,50,0,155"},
        {"var c = new Color(1, 2, 3, 4); var d = c.copy(); d.r = 50; [c.r, d.r, d.g, d instanceof Color].join()",
         "1,50,2,true"},
        {"new Color(1, 2, 3, 4).equals(new Color(1, 2, 3, 4))", "true"},
        {"new Color(1, 2, 3, 4).equals(new Color(1, 2, 3, 5))", "false"},
        {"var c = new Color(1, 2, 3, 4); c.equals(c)", "true"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

// Three errors are kept apart: a wrong number of arguments, a number that can't be used, and an
// argument that isn't a Color. 1e39 is a finite script number but exceeds the largest float, about
// 3.4e38, so scale refuses it just like NaN.
TEST_F(ColorObjectTest, MethodsCheckTheirArguments)
{
    const TextCase cases[] = {
        {"new Color().toString(1)", kCountError.c_str()},
        {"new Color().fromString()", kCountError.c_str()},
        {"new Color().negative(1)", kCountError.c_str()},
        {"new Color().scale()", kCountError.c_str()},
        {"new Color().scale(1, 2)", kCountError.c_str()},
        {"new Color().add()", kCountError.c_str()},
        // Declared with one argument, takes two.
        {"new Color().linear(new Color())", kCountError.c_str()},
        {"new Color().copy(1)", kCountError.c_str()},
        {"new Color().equals(new Color(), 1)", kCountError.c_str()},
        {"new Color().scale(NaN)", kInvalidError.c_str()},
        {"new Color().contrast(Infinity)", kInvalidError.c_str()},
        {"new Color().saturation('much')", kInvalidError.c_str()},
        {"new Color().scale(1e39)", kInvalidError.c_str()},
        {"new Color().linear(new Color(), NaN)", kInvalidError.c_str()},
        {"new Color().add(5)", kTypeError.c_str()},
        {"new Color().add('red')", kTypeError.c_str()},
        {"new Color().add(undefined)", kTypeError.c_str()},
        {"new Color().subtract({})", kTypeError.c_str()},
        {"new Color().blend(new Vector())", kTypeError.c_str()},
        {"new Color().linear(new Vector(), 1)", kTypeError.c_str()},
        {"new Color().equals(new Matrix())", kTypeError.c_str()},
        // The prototype is a Color without a colour.
        {"new Color().add(Color.prototype)", kInvalidError.c_str()},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

TEST_F(ColorObjectTest, AFailedCallChangesNothing)
{
    // The calls fail for different reasons: a bad number, a wrong type and a wrong count. The
    // linear call without its second argument passes white, so a colour applied before the count
    // check would show.
    const char* const calls[] = {
        "c.scale(NaN)", "c.linear(new Color(), Infinity)", "c.add(7)", "c.linear(new Color(255, 255, 255, 255))",
        "c.fromString('x', 'y')",
    };
    for (const char* call : calls) {
        ASSERT_EQ(Value("var c = new Color(9, 8, 7, 6)"), "");
        // rfind with position 0 matches at the start only, so this accepts whichever error the
        // call raises and rejects ordinary text.
        EXPECT_EQ(Value(call).rfind("error: ", 0), 0u) << call;
        EXPECT_EQ(Value(kRGBA), "9,8,7,6") << call;
    }
}

// Null passes where a Color is expected but has no effect, even in linear with 0, which would
// otherwise take over the argument. Equals then answers undefined, neither true nor false, and
// String() makes that visible as text. The prototype has no colour of its own, so its reads give
// undefined and a write to it is dropped without an error.
TEST_F(ColorObjectTest, NullArgumentsDoNothingAndForeignReceiversAreErrors)
{
    const TextCase cases[] = {
        {"var c = new Color(1, 2, 3, 4); c.add(null); c.linear(null, 0); [c.r, c.g, c.b, c.a].join()", "1,2,3,4"},
        {"String(new Color().equals(null))", "undefined"},
        {"String(new Color().equals.call(new Vector(), new Color()))", "error: General Script Error"},
        {"String(Color.prototype.r)", "undefined"},
        {"Color.prototype.r = 5; String(Color.prototype.r)", "undefined"},
        {"Color.prototype.toString()", "object Color"},
        {"String(Color.prototype.equals(new Color()))", "undefined"},
        {"String(Color.prototype.copy())", "undefined"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

TEST_F(ColorObjectTest, MethodsDeclareTheirArity)
{
    // The declared length is not the count that a call accepts: linear reports 1 but needs two
    // arguments, and copy reports 1 but refuses one. Scripts can read these lengths, so they are
    // pinned separately from the count checks above.
    EXPECT_EQ(Value("['toString', 'fromString', 'negative', 'scale', 'contrast', 'saturation', 'add', 'subtract', "
                    "'blend', 'linear', 'copy', 'equals'].map(function (n) { return Color.prototype[n].length; }).join()"),
              "0,1,0,1,1,1,1,1,1,1,1,1");
}

TEST_F(ColorObjectTest, CallingTheConstructorWithoutNewIsAnError)
{
    EXPECT_EQ(Value("Color(1, 2, 3)"), kGeneralError);
}

}  // namespace
