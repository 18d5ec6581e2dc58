/*
 * Runs short scripts against the script Matrix object and checks either its sixteen elements or
 * the text an expression gives. Tables of scripts drive most tests, and a script that needs a
 * matrix makes its own, so no row builds on the one before. The expected arrays are row by row
 * with the translation in _41, _42 and _43, which fits row vectors and makes a later step a factor
 * on the right. Failing calls are checked twice over: for the error they give and for the matrix
 * they must leave as it was.
 */
#include "tests/Core/DOM/ValueScriptTest.h"

#include <array>

namespace {

class MatrixObjectTest : public ValueScriptTest {
protected:
    // The sixteen elements of the matrix in the script variable, row by row.
    std::array<double, 16> Elements(const char* name)
    {
        std::array<double, 16> elements{};
        // Script names count from 1 and the array from 0: _43 lands at (4 - 1) * 4 + 3 - 1 = 14.
        for (int row = 1; row <= 4; ++row) {
            for (int column = 1; column <= 4; ++column)
                elements[(row - 1) * 4 + column - 1] =
                    Number(std::string(name) + "._" + std::to_string(row) + std::to_string(column));
        }
        return elements;
    }
    void ExpectElements(const char* name, const std::array<double, 16>& expected, const std::string& what)
    {
        const std::array<double, 16> actual = Elements(name);
        // The message turns the index back into the property name: 14 gives 14 / 4 + 1 = 4 and 14
        // % 4 + 1 = 3, so _43.
        for (size_t i = 0; i < 16; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << ": _" << i / 4 + 1 << i % 4 + 1;
    }
};

constexpr std::array<double, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

TEST_F(MatrixObjectTest, StepsMultiplyOnTheRight)
{
    struct Case {
        const char* steps;
        std::array<double, 16> expected;
    };
    // Order shows in the offset: translating by 1 and then scaling by 2 gives _41 = 2, the other
    // way round 1. For the square, row four (1, 0, 0, 1) times column one (2, 0, 0, 1) gives _41 =
    // 3; overwriting _11 with 4 before it was read again would give 5.
    const Case cases[] = {
        {"", kIdentity},
        {"m = new Matrix(4, 5, 6)", kIdentity},
        {"m.translate(1, 2, 3)", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
        {"m.translate(1, 2, 3); m.scale(2, 2, 2)", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1}},
        {"m.translate(1, 0, 0); m.scale(2, 1, 1)", {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1}},
        {"m.scale(2, 1, 1); m.translate(1, 0, 0)", {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}},
        // About z by a quarter turn: x goes to y.
        {"m.rotate(0, 0, Math.PI / 2)", {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        // About x: y goes to z.
        {"m.rotate(Math.PI / 2, 0, 0)", {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
        // About y: z goes to x.
        {"m.rotate(0, Math.PI / 2, 0)", {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"m.translate(1, 2, 3); var n = new Matrix(); n.scale(2, 2, 2); m.multiply(n)",
         {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1}},
        // The receiver as its own argument squares.
        {"m.scale(2, 3, 4); m.translate(1, 0, 0); m.multiply(m)", {4, 0, 0, 0, 0, 9, 0, 0, 0, 0, 16, 0, 3, 0, 0, 1}},
        {"m._12 = 5; m._43 = 7; m.transpose()", {1, 0, 0, 0, 5, 1, 0, 0, 0, 0, 1, 7, 0, 0, 0, 1}},
        {"m.translate(1, 2, 3); m.scale(2, 2, 2); m.invert()",
         {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, -1, -2, -3, 1}},
        {"m.translate(1, 2, 3); m.identity()", kIdentity},
        {"m._21 = '4'; m._34 = -0.5", {1, 0, 0, 0, 4, 1, 0, 0, 0, 0, 1, -0.5, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // The declaration gives m a fresh matrix, so steps of an earlier row cannot add to this
        // one.
        Run(std::string("var m = new Matrix(); ") + c.steps);
        ExpectElements("m", c.expected, c.steps);
    }
}

TEST_F(MatrixObjectTest, InvertLeavesASingularMatrixAndAnswersZero)
{
    // The answer is 0 whether or not the inverse exists, so a script cannot tell from it. What
    // differs is the matrix: after scale(0, 1, 1) it keeps _11 = 0 and _22 = 1.
    const TextCase cases[] = {
        {"var m = new Matrix(); m.invert()", "0"},
        {"var m = new Matrix(); m.invert(); m.isIdentity()", "true"},
        {"var m = new Matrix(); m.scale(0, 1, 1); [m.invert(), m._11, m._22].join()", "0,0,1"},
        {"var m = new Matrix(); m._11 = m._22 = m._33 = m._44 = 0; [m.invert(), m._11, m._44].join()", "0,0,0"},
        {"var m = new Matrix(); m.translate(4, 0, 0); m.scale(2, 2, 2); m.invert()", "0"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

TEST_F(MatrixObjectTest, AMatrixTimesItsInverseIsTheIdentity)
{
    // The inverse is made on a copy because invert() changes its receiver, and m is still needed
    // for the product.
    Run("var m = new Matrix(); m.rotate(0.3, -0.5, 0.7); m.scale(1, 2, 3); m.translate(4, -5, 6);"
        "var i = m.copy(); i.invert(); m.multiply(i)");
    ExpectElements("m", kIdentity, "m x inverse");
}

TEST_F(MatrixObjectTest, TransformedVectorsAreRowVectorsTimesTheMatrix)
{
    // A vector counts as having a fourth component of 1, so x = 1 moved by 5 gives 6. In the row
    // without division, w would be 1 * 1 + 1 * 2 = 3, yet the components stay 1, 2, 3. The text
    // must match exactly, including the minus sign on a component that rounds to zero.
    const TextCase cases[] = {
        {"var m = new Matrix(); m.translate(5, 0, 0); var v = new Vector(1, 0, 0); v.transform(m); v.toString()",
         "6.000000 0.000000 0.000000"},
        {"var m = new Matrix(); m.rotate(0, 0, Math.PI / 2); var v = new Vector(1, 0, 0); v.transform(m); "
         "v.toString()",
         "-0.000000 1.000000 0.000000"},
        {"var m = new Matrix(); m.scale(2, 3, 4); m.translate(1, 1, 1); var v = new Vector(1, 1, 1); v.transform(m);"
         "v.toString()",
         "3.000000 4.000000 5.000000"},
        // No division by w.
        {"var m = new Matrix(); m._44 = 2; m._14 = 1; var v = new Vector(1, 2, 3); v.transform(m); v.toString()",
         "1.000000 2.000000 3.000000"},
        {"var m = new Matrix(); m._12 = 2; var r = new Rotation(1, 0, 0); r.transform(m); r.toString()",
         "1.000000 2.000000 0.000000"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

TEST_F(MatrixObjectTest, PropertiesAndTheIdentityTest)
{
    // isIdentity() follows the current elements: setting _23 back to 0 makes it true again. Null
    // is stored as 0, not as the identity's 1. The prototype gives undefined where a bad receiver
    // might be expected to raise an error.
    const TextCase cases[] = {
        {"new Matrix().isIdentity()", "true"},
        {"var m = new Matrix(); m._23 = 5; [m._23, m.isIdentity()].join()", "5,false"},
        {"var m = new Matrix(); m._23 = 5; m._23 = 0; m.isIdentity()", "true"},
        {"var m = new Matrix(); var c = m.copy(1, 2); c._11 = 3; [m._11, c._11, c instanceof Matrix].join()",
         "1,3,true"},
        {"var m = new Matrix(); m._11 = null; m._11", "0"},
        {"String(Matrix.prototype._11)", "undefined"},
        {"String(Matrix.prototype.isIdentity())", "undefined"},
        {"typeof new Matrix().toString", "function"},
        {"new Matrix().hasOwnProperty('fromString') || 'fromString' in Matrix.prototype", "false"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

TEST_F(MatrixObjectTest, ArgumentsAreChecked)
{
    // 1e39 is finite as a double but past the range of a float, and is refused like NaN. A plain
    // object is a type error, while Matrix.prototype is an invalid argument.
    const TextCase cases[] = {
        {"new Matrix().isIdentity(1)", kCountError.c_str()},
        {"new Matrix().scale(1, 2)", kCountError.c_str()},
        {"new Matrix().translate(1, 2, 3, 4)", kCountError.c_str()},
        {"new Matrix().rotate()", kCountError.c_str()},
        {"new Matrix().multiply()", kCountError.c_str()},
        {"new Matrix().transpose(1)", kCountError.c_str()},
        {"new Matrix().invert(1)", kCountError.c_str()},
        {"new Matrix().identity(1)", kCountError.c_str()},
        {"new Matrix().scale(1, NaN, 1)", kInvalidError.c_str()},
        {"new Matrix().translate(Infinity, 0, 0)", kInvalidError.c_str()},
        {"new Matrix().rotate('a', 0, 0)", kInvalidError.c_str()},
        {"new Matrix().scale(1, 1, 1e39)", kInvalidError.c_str()},
        {"new Matrix().multiply(new Vector())", kTypeError.c_str()},
        {"new Matrix().multiply(5)", kTypeError.c_str()},
        {"new Matrix().multiply({})", kTypeError.c_str()},
        {"new Matrix().multiply(Matrix.prototype)", kInvalidError.c_str()},
        {"new Matrix()._11 = NaN", kInvalidError.c_str()},
        {"new Matrix()._44 = 'x'", kInvalidError.c_str()},
        {"new Matrix()._32 = -Infinity", kInvalidError.c_str()},
        {"Matrix()", kGeneralError.c_str()},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(Value(c.source), c.expected) << c.source;
}

TEST_F(MatrixObjectTest, AFailedCallChangesNothing)
{
    // In translate(1, NaN, 3) a good argument comes before the bad one, so an element changed
    // before the whole call was checked would show.
    const char* const calls[] = {
        "m.translate(1, NaN, 3)", "m.multiply(7)", "m._41 = Infinity", "m.scale(1, 2)", "m.rotate(0, 0, 'x')",
    };
    for (const char* call : calls) {
        Run("var m = new Matrix(); m.translate(1, 2, 3)");
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the text begins with the prefix.
        EXPECT_EQ(Value(call).rfind("error: ", 0), 0u) << call;
        ExpectElements("m", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, call);
    }
    Run("var m = new Matrix(); m.multiply(null)");
    ExpectElements("m", kIdentity, "multiply(null)");
}

TEST_F(MatrixObjectTest, MethodsDeclareTheirArity)
{
    // The numbers follow the order of the names. copy declares 0 although it accepts arguments, as
    // the copy(1, 2) row above shows.
    EXPECT_EQ(Value("['isIdentity', 'scale', 'identity', 'translate', 'rotate', 'multiply', 'transpose', 'invert', "
                    "'copy'].map(function (n) { return Matrix.prototype[n].length; }).join()"),
              "0,3,0,3,3,1,0,0,0");
}

}  // namespace
