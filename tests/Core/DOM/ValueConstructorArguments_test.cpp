#include "tests/Core/DOM/ValueScriptTest.h"

#include <string>

namespace {

using ValueConstructorArgumentsTest = ValueScriptTest;

// One value class: a constructor call whose last argument is the case's
// (ARG), the same call without it, a readout of the object made (every
// property, its text, a method and then a write), and what the readout
// gives for each kind of argument.
struct ValueClass {
    const char* call;
    const char* callWithoutIt;
    const char* readout;
    // The argument has no number for the component, which becomes 0.
    const char* zero;
    // An object or no argument: the component keeps its start value.
    const char* start;
    // 1e20: a float, but no 32-bit integer.
    const char* huge;
};

constexpr const char* kColorZero = "0|255|0|0|000 255 000 000|000 127 000 000|5";
constexpr const char* kVectorZero = "1|2|0|1.000000 2.000000 0.000000|2.000000 4.000000 0.000000|5";
constexpr const char* kRotationZero =
    "0|0|0|0.000000 0.000000 0.000000|0.000000 0.000000 0.000000|1.570796 0.000000 0.000000";
constexpr const char* kMatrixIdentity = "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1|true|1,2,3|5";

const ValueClass kValueClasses[] = {
    {"new Color(0, 255, 0, ARG)", "new Color(0, 255, 0)",
     "[o.r, o.g, o.b, o.a, o.toString(), (o.scale(0.5), o.toString()), (o.r = 5, o.r)].join('|')", kColorZero,
     "0|255|0|255|000 255 000 255|000 127 000 127|5", kColorZero},
    {"new Vector(1, 2, ARG)", "new Vector(1, 2)",
     "[o.x, o.y, o.z, o.toString(), (o.scale(2), o.toString()), (o.x = 5, o.x)].join('|')", kVectorZero, kVectorZero,
     "1|2|100000002004087730000|1.000000 2.000000 100000002004087734272.000000"
     "|2.000000 4.000000 200000004008175468544.000000|5"},
    {"new Rotation(0, 0, ARG)", "new Rotation(0, 0)",
     "[o.x, o.y, o.z, o.toString(), (o.scale(2), o.toString()), (o.x = 90, o.toString())].join('|')", kRotationZero,
     kRotationZero,
     "0|0|5.729577962182594e+21|0.000000 0.000000 100000002004087734272.000000"
     "|0.000000 0.000000 200000004008175468544.000000|1.570796 0.000000 200000004008175468544.000000"},
    {"new Matrix(ARG)", "new Matrix()",
     "[[o._11, o._12, o._13, o._14, o._21, o._22, o._23, o._24, o._31, o._32, o._33, o._34, o._41, o._42, o._43, "
     "o._44].join(), o.isIdentity(), (o.translate(1, 2, 3), [o._41, o._42, o._43].join()), (o._12 = 5, o._12)]"
     ".join('|')",
     kMatrixIdentity, kMatrixIdentity, kMatrixIdentity},
};

struct ArgumentCase {
    // The last argument; null for none.
    const char* argument;
    const char* ValueClass::*expected;
};

const ArgumentCase kArguments[] = {
    {"'abc'", &ValueClass::zero},    {"NaN", &ValueClass::zero},  {"Infinity", &ValueClass::zero},
    {"-Infinity", &ValueClass::zero}, {"1e39", &ValueClass::zero}, {"1e20", &ValueClass::huge},
    {"{}", &ValueClass::start},       {nullptr, &ValueClass::start},
};

// An argument that cannot be converted gives 0, without a script error, and
// the object made holds a value all the same: it reads, prints, computes and
// takes writes.
TEST_F(ValueConstructorArgumentsTest, ArgumentsWithoutAValueGiveZeroAndTheObjectHoldsAValue)
{
    for (const ValueClass& valueClass : kValueClasses) {
        for (const ArgumentCase& c : kArguments) {
            std::string call = c.argument ? valueClass.call : valueClass.callWithoutIt;
            if (c.argument)
                call.replace(call.find("ARG"), 3, c.argument);
            const std::string source = "var o = " + call + "; " + valueClass.readout;
            EXPECT_EQ(Value(source), valueClass.*c.expected) << source;
        }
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
