/*
 * Runs small scripts against Vector and Rotation objects and compares what they give with results
 * worked out by hand. Most tests walk a table whose sources build their own objects, so those rows
 * don't depend on one another; Value yields text, and Number turns that text into a double. A
 * global declared in one scriptlet is still there in the next, which the tests of failed
 * assignments and calls use to look at an object after an error. Script errors come back as text
 * beginning "error: ", so they are compared like any other result.
 */
#include "tests/Core/DOM/ValueScriptTest.h"

namespace {

using VectorObjectsTest = ValueScriptTest;

// Components are kept in single precision, as the 0.1 case below shows, so results can't be
// compared exactly as doubles. A scriptlet that fails makes Number return NaN, and EXPECT_NEAR
// fails on NaN whatever the tolerance.
constexpr double kTolerance = 1e-4;
const std::string kXYZ = "[v.x, v.y, v.z].join(' ')";

// The constructor is more lenient than assignment: missing arguments, undefined and {} become 0
// and a fourth argument is ignored, while writing undefined or {} to a property is an Invalid
// Argument error.
TEST_F(VectorObjectsTest, ConstructorsTakeStringsNumbersAndBooleans)
{
    const TextCase cases[] = {
        {"var v = new Vector(); [v.x, v.y, v.z].join(' ')", "0 0 0"},
        {"var v = new Vector(1.5, '2', true); [v.x, v.y, v.z].join(' ')", "1.5 2 1"},
        {"var v = new Vector(1, 2, 3, 4); [v.x, v.y, v.z].join(' ')", "1 2 3"},
        {"var v = new Vector({}, 5, undefined); [v.x, v.y, v.z].join(' ')", "0 5 0"},
        // Radians, stored as given.
        {"new Rotation(1, 2, 3).toString()", "1.000000 2.000000 3.000000"},
        {"new Rotation() instanceof Rotation", "true"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

// A Rotation stores radians but its x, y and z speak degrees. The constructor's 90 is therefore 90
// radians and reads back as about 5156.62, while writing 90 to y reads back as 90. Because
// length() works on the stored radians, z = 180 gives 3.14159.
TEST_F(VectorObjectsTest, PropertiesReadAndWriteNumbers)
{
    const NumberCase cases[] = {
        {"var v = new Vector(); v.x = 1.5; v.x", 1.5},
        {"var v = new Vector(); v.y = '-3'; v.y", -3.0},
        {"var v = new Vector(1, 1, 1); v.z = null; v.z", 0.0},
        {"var v = new Vector(); v.z = 0.1; v.z", static_cast<double>(0.1f)},
        // Rotation properties are degrees over radians.
        {"new Rotation(90, 0, 0).x", 90.0 * 57.29578},
        {"var r = new Rotation(); r.y = 90; r.y", 90.0},
        {"var r = new Rotation(); r.z = 180; r.length()", 3.14159265},
    };
    // The tolerance grows with the expected value, since single precision loses absolute accuracy
    // as numbers grow: about 0.52 is allowed around 5156.62, but still 1e-4 for anything up to 1.
    for (const NumberCase& c : cases)
        EXPECT_NEAR(Number(c.source), c.expected, kTolerance * std::max(1.0, std::abs(c.expected))) << c.source;
    // toString prints the stored radians, not the degrees just written: 90 / 57.29578 = 1.570796.
    EXPECT_EQ(Value("var r = new Rotation(); r.x = 90; r.toString()"), "1.570796 0.000000 0.000000");
}

// The value is judged after conversion: 'abc', undefined and {} become NaN, and 1e39 is a finite
// double but exceeds the largest float, about 3.4e38. null is absent because it converts to 0 and
// is accepted.
TEST_F(VectorObjectsTest, AssigningANonFiniteNumberIsAnErrorAndChangesNothing)
{
    const char* const values[] = {"NaN", "Infinity", "-Infinity", "'abc'", "undefined", "1e39", "{}"};
    for (const char* constructor : {"Vector", "Rotation"}) {
        for (const char* value : values) {
            // A fresh v for each value keeps one faulty write from spoiling later rounds. The
            // declaration itself has no value, hence the empty text.
            ASSERT_EQ(Value(std::string("var v = new ") + constructor + "(0.5, 0.25, 2)"), "");
            for (const char* property : {"x", "y", "z"}) {
                EXPECT_EQ(Value(std::string("v.") + property + " = " + value), kInvalidError) << value;
            }
            // One expected text serves both constructors because toString shows components as
            // stored, with no conversion to degrees for a Rotation.
            EXPECT_EQ(Value("v.toString()"), "0.500000 0.250000 2.000000") << constructor << " " << value;
        }
    }
}

// Vectors and Rotations mix freely as arguments, and a Rotation takes part with its radians: (1,
// 2, 3) dot Rotation(1, 1, 1) is 1 + 2 + 3 = 6. In degrees it would be about 344.
TEST_F(VectorObjectsTest, MethodsGiveHandWorkedResults)
{
    const NumberCase cases[] = {
        {"new Vector(3, 4, 0).length()", 5.0},
        {"new Vector(3, 4, 0).lengthSquared()", 25.0},
        {"new Vector(1, 1, 1).distance(new Vector(4, 5, 1))", 5.0},
        {"new Vector(1, 1, 1).distanceSquared(new Vector(4, 5, 1))", 25.0},
        {"new Vector(1, 2, 3).dot(new Vector(4, 5, 6))", 32.0},
        {"new Vector(1, 2, 3).dot(new Rotation(1, 1, 1))", 6.0},
        {"new Rotation(1, 2, 2).length()", 3.0},
        {"new Rotation(1, 2, 2).distance(new Vector(1, 2, 0))", 2.0},
    };
    for (const NumberCase& c : cases)
        EXPECT_NEAR(Number(c.source), c.expected, kTolerance) << c.source;

    // Methods such as add, scale and cross change the receiver, so these rows print v afterwards
    // instead of using the call's result. For example (1, 2, 3) cross (4, 5, 6) is (2*6 - 3*5, 3*4
    // - 1*6, 1*5 - 2*4) = (-3, 6, -3). A string with too few numbers leaves the remaining
    // components alone, and a vector as short as 1e-7 isn't normalized; that row reads v.x because
    // toString's six decimals would show 0.
    const TextCase texts[] = {
        {"new Vector(1, 2, 3).toString()", "1.000000 2.000000 3.000000"},
        {"var v = new Vector(9, 9, 9); v.fromString('4 5'); v.toString()", "4.000000 5.000000 9.000000"},
        {"var v = new Vector(9, 9, 9); v.fromString(7); v.toString()", "7.000000 9.000000 9.000000"},
        {"var v = new Vector(3, 0, 4); v.normalize(); v.toString()", "0.600000 0.000000 0.800000"},
        {"var v = new Vector(); v.normalize(); v.toString()", "0.000000 0.000000 0.000000"},
        {"var v = new Vector(1e-7, 0, 0); v.normalize(); v.x", "1.0000000116860974e-7"},
        {"var v = new Vector(1, -2, 3); v.scale(-2); v.toString()", "-2.000000 4.000000 -6.000000"},
        {"var v = new Vector(1, 2, 3); v.add(new Vector(1, 1, 1)); v.toString()", "2.000000 3.000000 4.000000"},
        {"var v = new Vector(1, 2, 3); v.add(new Rotation(1, 2, 3)); v.toString()", "2.000000 4.000000 6.000000"},
        {"var v = new Vector(1, 2, 3); v.subtract(new Vector(3, 2, 1)); v.toString()", "-2.000000 0.000000 2.000000"},
        {"var v = new Vector(1, 0, 0); v.cross(new Vector(0, 1, 0)); v.toString()", "0.000000 0.000000 1.000000"},
        {"var v = new Vector(1, 2, 3); v.cross(new Vector(4, 5, 6)); v.toString()", "-3.000000 6.000000 -3.000000"},
        {"var v = new Vector(1, 5, -3); v.maxVector(new Vector(2, 4, -4)); v.toString()", "2.000000 5.000000 -3.000000"},
        {"var v = new Vector(1, 5, -3); v.minVector(new Vector(2, 4, -4)); v.toString()", "1.000000 4.000000 -4.000000"},
        // t = 0 keeps the receiver, t = 1 gives the argument: the opposite of Color.
        {"var v = new Vector(1, 2, 3); v.linear(new Vector(5, 5, 5), 0); v.toString()", "1.000000 2.000000 3.000000"},
        {"var v = new Vector(1, 2, 3); v.linear(new Vector(5, 5, 5), 1); v.toString()", "5.000000 5.000000 5.000000"},
        {"var v = new Vector(); v.linear(new Vector(4, 8, 12), 0.25); v.toString()", "1.000000 2.000000 3.000000"},
        {"var v = new Vector(1, 2, 3); var w = v.copy(7, 8); w.x = 9; [v.x, w.x, w instanceof Vector].join()",
         "1,9,true"},
        {"var v = new Vector(1, 0, 0); var m = new Matrix(); m.translate(5, 0, 0); v.transform(m); v.toString()",
         "6.000000 0.000000 0.000000"},
        {"new Vector(1, 2, 3).equals(new Vector(1, 2, 3))", "true"},
        {"new Vector(1, 2, 3).equals(new Vector(1, 2, 4))", "false"},
        {"new Vector(1, 2, 3).equals(new Rotation(1, 2, 3))", "true"},
        {"var v = new Vector(); v.set(4, '5', true); v.toString()", "4.000000 5.000000 1.000000"},
        {"var r = new Rotation(1, 2, 3); var s = r.copy(); s.x = 0; [r instanceof Rotation, s instanceof Rotation, "
         "r.toString()].join()",
         "true,true,1.000000 2.000000 3.000000"},
        {"var r = new Rotation(0, 0, 1); r.cross(new Vector(1, 0, 0)); r.toString()", "0.000000 1.000000 0.000000"},
        {"typeof new Rotation().set", "undefined"},
    };
    for (const TextCase& c : texts)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

// The zero rotation faces +z, so looking there clears whatever was set before. Turning to +x is 90
// degrees about y, and looking up is negative: (0, 1, 1) gives x = -45. Straight back is expressed
// as y = 180 with z reset to 0.
TEST_F(VectorObjectsTest, LookAtTurnsTheRotationTowardADirection)
{
    const NumberCase cases[] = {
        {"var r = new Rotation(1, 1, 1); r.lookAt(new Vector(0, 0, 1)); r.length()", 0.0},
        {"var r = new Rotation(); r.lookAt(new Vector(1, 0, 0)); r.y", 90.0},
        {"var r = new Rotation(); r.lookAt(new Vector(1, 0, 0)); r.x", 0.0},
        {"var r = new Rotation(); r.lookAt(new Vector(0, 1, 1)); r.x", -45.0},
        {"var r = new Rotation(0, 0, 2); r.lookAt(new Vector(0, 0, -1)); r.z", 0.0},
        {"var r = new Rotation(); r.lookAt(new Vector(0, 0, -1)); r.y", 180.0},
    };
    // std::abs keeps the tolerance sensible for the negative angle: -45 allows 0.0045, and an
    // expected 0 still allows 1e-4.
    for (const NumberCase& c : cases)
        EXPECT_NEAR(Number(c.source), c.expected, kTolerance * std::max(1.0, std::abs(c.expected))) << c.source;
}

// Three errors are told apart: a wrong number of arguments, an argument of the wrong kind, and one
// of the right kind without a usable value. Vector.prototype belongs to the last group, as it
// holds no components. The c_str() pointers stay valid because the error texts are constants that
// outlive the table.
TEST_F(VectorObjectsTest, MethodsCheckTheirArguments)
{
    const TextCase cases[] = {
        {"new Vector().toString(1)", kCountError.c_str()},
        {"new Vector().length(1)", kCountError.c_str()},
        {"new Vector().add()", kCountError.c_str()},
        {"new Vector().linear(new Vector())", kCountError.c_str()},
        // Declared with four, takes exactly three.
        {"new Vector().set(1, 2)", kCountError.c_str()},
        {"new Vector().set(1, 2, 3, 4)", kCountError.c_str()},
        {"new Rotation().lookAt()", kCountError.c_str()},
        {"new Rotation().lookAt(0, 0, 1)", kCountError.c_str()},
        {"new Vector().scale(NaN)", kInvalidError.c_str()},
        {"new Vector().scale(Infinity)", kInvalidError.c_str()},
        {"new Vector().set(1, NaN, 3)", kInvalidError.c_str()},
        {"new Vector().set(1, 2, 'z')", kInvalidError.c_str()},
        {"new Vector().linear(new Vector(), -Infinity)", kInvalidError.c_str()},
        {"new Rotation().scale(1e39)", kInvalidError.c_str()},
        {"new Vector().fromString('1 nan 2')", kInvalidError.c_str()},
        {"new Vector().fromString('1e39 0 0')", kInvalidError.c_str()},
        {"new Rotation().fromString('0 0 inf')", kInvalidError.c_str()},
        {"new Vector().add(1)", kTypeError.c_str()},
        {"new Vector().add('1 2 3')", kTypeError.c_str()},
        {"new Vector().dot({x: 1, y: 2, z: 3})", kTypeError.c_str()},
        {"new Vector().distance(new Color())", kTypeError.c_str()},
        {"new Vector().transform(new Color())", kTypeError.c_str()},
        {"new Vector().transform(new Vector())", kTypeError.c_str()},
        {"new Vector().transform(5)", kTypeError.c_str()},
        // lookAt takes a Vector, not a Rotation.
        {"new Rotation().lookAt(new Rotation())", kTypeError.c_str()},
        {"new Vector().add(Vector.prototype)", kInvalidError.c_str()},
        {"new Vector().transform(Matrix.prototype)", kInvalidError.c_str()},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

// Numbers must all be checked before the first is stored. In '7 8 1e40' the third one fails, and a
// method that wrote as it parsed would leave 7 and 8 behind.
TEST_F(VectorObjectsTest, AFailedCallChangesNothing)
{
    const char* const calls[] = {
        "v.set(1, NaN, 3)", "v.fromString('1 2 nan')", "v.fromString('7 8 1e40')", "v.scale(Infinity)",
        "v.linear(new Vector(), NaN)", "v.add(3)", "v.set(1, 2)",
    };
    for (const char* call : calls) {
        // The starting values 0.5, 0.25 and 2 are exact in binary, so the unchanged text can be
        // compared literally.
        ASSERT_EQ(Value("var v = new Vector(0.5, 0.25, 2)"), "");
        // The calls fail with different errors, so the check stops at the prefix; rfind with
        // position 0 matches at the start of the text or not at all.
        EXPECT_EQ(Value(call).rfind("error: ", 0), 0u) << call;
        EXPECT_EQ(Value("v.toString()"), "0.500000 0.250000 2.000000") << call;
    }
}

// null is accepted where an object is expected and leaves the receiver as it was, unlike a number
// or a foreign object. A prototype used as receiver gives undefined, yet as an argument it is an
// error. String() makes undefined visible, as Value would otherwise return an empty text.
TEST_F(VectorObjectsTest, NullArgumentsAndValuelessObjectsDoNothingAndForeignOnesAreErrors)
{
    const TextCase cases[] = {
        {"var v = new Vector(1, 2, 3); v.add(null); v.linear(null, 1); v.transform(null); v.toString()",
         "1.000000 2.000000 3.000000"},
        {"String(new Vector().dot(null))", "undefined"},
        {"var r = new Rotation(1, 2, 3); r.lookAt(null); r.toString()", "1.000000 2.000000 3.000000"},
        {"String(Vector.prototype.x)", "undefined"},
        {"String(Vector.prototype.toString())", "undefined"},
        {"String(Rotation.prototype.length())", "undefined"},
        {"String(Vector.prototype.length.call(new Color()))", "error: General Script Error"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

TEST_F(VectorObjectsTest, MethodsDeclareTheirArity)
{
    // The array is left open on purpose: each check adds the one method that the other class
    // lacks, and map supplies the closing bracket. That makes 18 shared names plus one, so 19
    // numbers.
    const std::string shared = "['toString', 'fromString', 'length', 'lengthSquared', 'distance', 'distanceSquared', "
                               "'normalize', 'scale', 'add', 'subtract', 'dot', 'cross', 'maxVector', 'minVector', "
                               "'linear', 'copy', 'transform', 'equals'";
    const std::string map = "].map(function (n) { return P[n].length; }).join()";
    // The final 4 is the declared length of set, although a call must pass exactly three
    // arguments.
    EXPECT_EQ(Value("var P = Vector.prototype;" + shared + ", 'set'" + map), "0,1,0,0,1,1,0,1,1,1,1,1,1,1,2,0,1,1,4");
    EXPECT_EQ(Value("var P = Rotation.prototype;" + shared + ", 'lookAt'" + map),
              "0,1,0,0,1,1,0,1,1,1,1,1,1,1,2,0,1,1,1");
}

}  // namespace
