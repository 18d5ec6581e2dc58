#include "tests/Core/DOM/ValueScriptTest.h"

#include <string>

namespace {

using ValueConstructorArgumentsTest = ValueScriptTest;

// One value class: a constructor call whose last argument is the case's
// (ARG), the same call without it, and a readout of the object made: every
// property, its text, a method and then a write.
struct ValueClass {
    const char* call;
    const char* callWithoutIt;
    const char* readout;
};

const ValueClass kColor = {
    "new Color(0, 255, 0, ARG)",
    "new Color(0, 255, 0)",
    "[o.r, o.g, o.b, o.a, o.toString(), (o.scale(0.5), o.toString()), (o.r = 5, o.r)].join('|')",
};
const ValueClass kVector = {
    "new Vector(1, 2, ARG)",
    "new Vector(1, 2)",
    "[o.x, o.y, o.z, o.toString(), (o.scale(2), o.toString()), (o.x = 5, o.x)].join('|')",
};
const ValueClass kRotation = {
    "new Rotation(0, 0, ARG)",
    "new Rotation(0, 0)",
    "[o.x, o.y, o.z, o.toString(), (o.scale(2), o.toString()), (o.x = 90, o.toString())].join('|')",
};
const ValueClass kMatrix = {
    "new Matrix(ARG)",
    "new Matrix()",
    "[[o._11, o._12, o._13, o._14, o._21, o._22, o._23, o._24, o._31, o._32, o._33, o._34, o._41, o._42, o._43, "
    "o._44].join(), o.isIdentity(), (o.translate(1, 2, 3), [o._41, o._42, o._43].join()), (o._12 = 5, o._12)]"
    ".join('|')",
};

// What each readout gives when the argument sets its component to 0, and
// when it leaves the start value (an object, no argument).
constexpr const char* kColorZero = "0|255|0|0|000 255 000 000|000 127 000 000|5";
constexpr const char* kColorStart = "0|255|0|255|000 255 000 255|000 127 000 127|5";
constexpr const char* kVectorZero = "1|2|0|1.000000 2.000000 0.000000|2.000000 4.000000 0.000000|5";
constexpr const char* kRotationZero =
    "0|0|0|0.000000 0.000000 0.000000|0.000000 0.000000 0.000000|1.570796 0.000000 0.000000";
constexpr const char* kMatrixIdentity = "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1|true|1,2,3|5";

struct ConstructorCase {
    const ValueClass& valueClass;
    // The last argument; null for none.
    const char* argument;
    const char* expected;
};

// An argument that cannot be converted gives 0, without a script error, and
// the object made holds a value all the same: it reads, prints, computes and
// takes writes. 1e20 has no 32-bit integer but is a float.
TEST_F(ValueConstructorArgumentsTest, ArgumentsWithoutAValueGiveZeroAndTheObjectHoldsAValue)
{
    const ConstructorCase cases[] = {
        {kColor, "'abc'", kColorZero},
        {kColor, "NaN", kColorZero},
        {kColor, "Infinity", kColorZero},
        {kColor, "-Infinity", kColorZero},
        {kColor, "1e20", kColorZero},
        {kColor, "1e39", kColorZero},
        {kColor, "{}", kColorStart},
        {kColor, nullptr, kColorStart},

        {kVector, "'abc'", kVectorZero},
        {kVector, "NaN", kVectorZero},
        {kVector, "Infinity", kVectorZero},
        {kVector, "-Infinity", kVectorZero},
        {kVector, "1e20",
         "1|2|100000002004087730000|1.000000 2.000000 100000002004087734272.000000"
         "|2.000000 4.000000 200000004008175468544.000000|5"},
        {kVector, "1e39", kVectorZero},
        {kVector, "{}", kVectorZero},
        {kVector, nullptr, kVectorZero},

        {kRotation, "'abc'", kRotationZero},
        {kRotation, "NaN", kRotationZero},
        {kRotation, "Infinity", kRotationZero},
        {kRotation, "-Infinity", kRotationZero},
        {kRotation, "1e20",
         "0|0|5.729577962182594e+21|0.000000 0.000000 100000002004087734272.000000"
         "|0.000000 0.000000 200000004008175468544.000000|1.570796 0.000000 200000004008175468544.000000"},
        {kRotation, "1e39", kRotationZero},
        {kRotation, "{}", kRotationZero},
        {kRotation, nullptr, kRotationZero},

        {kMatrix, "'abc'", kMatrixIdentity},
        {kMatrix, "NaN", kMatrixIdentity},
        {kMatrix, "Infinity", kMatrixIdentity},
        {kMatrix, "-Infinity", kMatrixIdentity},
        {kMatrix, "1e20", kMatrixIdentity},
        {kMatrix, "{}", kMatrixIdentity},
        {kMatrix, nullptr, kMatrixIdentity},
    };
    for (const ConstructorCase& c : cases) {
        std::string call = c.argument ? c.valueClass.call : c.valueClass.callWithoutIt;
        if (c.argument)
            call.replace(call.find("ARG"), 3, c.argument);
        const std::string source = "var o = " + call + "; " + c.valueClass.readout;
        EXPECT_EQ(Value(source), c.expected) << source;
    }
}

// The issue's own lines: each object made from text holds numbers.
TEST_F(ValueConstructorArgumentsTest, ObjectsMadeFromTextReadNumbers)
{
    EXPECT_EQ(Value("var c = new Color('abc'); [c.r, c.g, c.b, c.a, String(c)].join()"), "0,0,0,255,000 000 000 255");
    EXPECT_EQ(Value("var v = new Vector('abc', 1, 2); [v.x, v.y, v.z].join()"), "0,1,2");
    EXPECT_EQ(Value("c.r = 5; c.r"), "5");
}

}  // namespace
