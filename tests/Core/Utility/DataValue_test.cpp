/*
 * Checks the values that DataValue::Create makes, one kind per payload type. The float, bool, long
 * and short kinds read, take and convert to each other's types by shared rules, which one table of
 * cases pins down for both Get and ConvertTo. The other kinds are driven through a table of
 * callbacks that show they accept only their own type and refuse to convert. The last tests cover
 * equality, cloning and the colour scale.
 */
#include "Core/Utility/DataValue.h"

#include "Core/Utility/DataValueRef.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <variant>

namespace {

using ValuePtr = std::unique_ptr<DataValue>;
using Number = std::variant<float, bool, int32_t, int16_t>;

// A failed ConvertTo raises under one of two names: the first when the value's own kind cannot
// convert at all, the second when a numeric value is asked for a kind it cannot produce.
const char16_t kDefaultConvertSource[] = u"client\\code\\core\\utility\\DataTypes";
const char16_t kNumericConvertSource[] = u"Core\\Utility\\DataTypes";

ValuePtr MakeNumber(Number n)
{
    // visit hands the lambda the number in its own type, so overload resolution picks the matching
    // Create. The returned raw pointer is owned by the ValuePtr from here on.
    return ValuePtr(std::visit([](auto v) { return DataValue::Create(v); }, n));
}

// One Get of each numeric type, as the value answers it.
struct NumericView {
    float f;
    bool b;
    int32_t l;
    int16_t s;
};

NumericView ReadNumbers(const DataValue& value)
{
    // Zeroed first, so a Get that fails leaves a defined value for the later comparisons.
    NumericView view{};
    EXPECT_TRUE(value.Get(view.f));
    EXPECT_TRUE(value.Get(view.b));
    EXPECT_TRUE(value.Get(view.l));
    EXPECT_TRUE(value.Get(view.s));
    return view;
}

// The expected view lists float, bool, long and short in that order. The long and short results
// differ once the number no longer fits 16 bits.
struct NumericCase {
    const char* name;
    Number value;
    int32_t kind;
    NumericView expected;
};

// A float reaches a short through a 32-bit integer. 40000.5 is cut to 40000, and keeping the low
// 16 bits gives 40000 - 65536 = -25536. 1e10 is clamped to INT32_MAX, whose low 16 bits are all
// ones, hence -1; -1e10 is clamped to INT32_MIN, whose low bits are 0. A long is narrowed the same
// way: 70000 - 65536 = 4464.
const NumericCase kNumericCases[] = {
    {"float -2.7", -2.7f, kDataKindFloat, {-2.7f, true, -2, -2}},
    {"float 40000.5", 40000.5f, kDataKindFloat, {40000.5f, true, 40000, -25536}},
    {"float 1e10", 1e10f, kDataKindFloat, {1e10f, true, INT32_MAX, -1}},
    {"float -1e10", -1e10f, kDataKindFloat, {-1e10f, true, INT32_MIN, 0}},
    {"float inf", std::numeric_limits<float>::infinity(), kDataKindFloat,
     {std::numeric_limits<float>::infinity(), true, INT32_MAX, -1}},
    {"float 0", 0.0f, kDataKindFloat, {0.0f, false, 0, 0}},
    {"long 70000", int32_t{70000}, kDataKindLong, {70000.0f, true, 70000, 4464}},
    {"long -1", int32_t{-1}, kDataKindLong, {-1.0f, true, -1, -1}},
    {"long 0", int32_t{0}, kDataKindLong, {0.0f, false, 0, 0}},
    {"bool true", true, kDataKindBool, {1.0f, true, 1, 1}},
    {"bool false", false, kDataKindBool, {0.0f, false, 0, 0}},
    {"short -5", int16_t{-5}, kDataKindShort, {-5.0f, true, -5, -5}},
    {"short 0", int16_t{0}, kDataKindShort, {0.0f, false, 0, 0}},
};

TEST(DataValueTest, NumericValuesGiveEachOthersTypes)
{
    for (const NumericCase& c : kNumericCases) {
        SCOPED_TRACE(c.name);
        const ValuePtr value = MakeNumber(c.value);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->GetKind(), c.kind);
        const NumericView view = ReadNumbers(*value);
        EXPECT_EQ(view.f, c.expected.f);
        EXPECT_EQ(view.b, c.expected.b);
        EXPECT_EQ(view.l, c.expected.l);
        EXPECT_EQ(view.s, c.expected.s);
    }
}

TEST(DataValueTest, NumericConvertToStoresTheSameConversions)
{
    for (const NumericCase& c : kNumericCases) {
        SCOPED_TRACE(c.name);
        const ValuePtr value = MakeNumber(c.value);
        DataValueRef out;
        // Starting from a string makes the first conversion replace a value of an unrelated kind.
        // Each later one replaces the previous result, while the source value stays as it was.
        out.SetString(WideString(u"replaced"));
        value->ConvertTo(kDataKindFloat, out);
        EXPECT_EQ(out.AsFloat(), c.expected.f);
        value->ConvertTo(kDataKindBool, out);
        EXPECT_EQ(out.AsBool(), c.expected.b);
        value->ConvertTo(kDataKindLong, out);
        EXPECT_EQ(out.AsLong(), c.expected.l);
        value->ConvertTo(kDataKindShort, out);
        EXPECT_EQ(out.AsShort(), c.expected.s);
    }
}

TEST(DataValueTest, NaNConvertsToZeroIntegers)
{
    const ValuePtr value = MakeNumber(std::numeric_limits<float>::quiet_NaN());
    // Both start at 9, so a 0 afterwards can only have been written by Get.
    int32_t l = 9;
    int16_t s = 9;
    EXPECT_TRUE(value->Get(l));
    EXPECT_TRUE(value->Get(s));
    EXPECT_EQ(l, 0);
    EXPECT_EQ(s, 0);
    // The same rule holds in the other direction, when a NaN is stored into a long.
    const ValuePtr target = MakeNumber(int32_t{9});
    EXPECT_TRUE(target->Set(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(target->Get(l));
    EXPECT_EQ(l, 0);
}

TEST(DataValueTest, NumericValuesTakeEachOthersTypes)
{
    // Set converts the argument to the target's kind and leaves that kind unchanged. A bool asks
    // whether the number is nonzero before any rounding, so 0.5 gives true although it would be 0
    // as an integer. 16777217 is 2^24 + 1, which a float cannot hold, so it is stored as 16777216.
    struct Case {
        const char* name;
        Number target;
        Number argument;
        Number expected;
    } cases[] = {
        {"long takes float", int32_t{0}, -2.7f, int32_t{-2}},
        {"long takes short", int32_t{0}, int16_t{-3}, int32_t{-3}},
        {"long takes bool", int32_t{0}, true, int32_t{1}},
        {"short takes long", int16_t{0}, int32_t{70000}, int16_t{4464}},
        {"short takes float", int16_t{0}, 1e10f, int16_t{-1}},
        {"bool takes float", false, 0.5f, true},
        {"bool takes long", true, int32_t{0}, false},
        {"float takes short", 0.0f, int16_t{-5}, -5.0f},
        {"float takes bool", 0.0f, true, 1.0f},
        {"float takes long", 0.0f, int32_t{16777217}, 16777216.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ValuePtr value = MakeNumber(c.target);
        const int32_t kind = value->GetKind();
        // visit passes the argument in its own type, which selects the Set overload under test.
        EXPECT_TRUE(std::visit([&](auto v) { return value->Set(v); }, c.argument));
        EXPECT_EQ(value->GetKind(), kind);
        // Equality also needs equal kinds, so each expected number is written in the target's
        // type.
        EXPECT_TRUE(value->Equals(*MakeNumber(c.expected)));
    }
}

// One value of every non-numeric kind, with a different value of its payload.
struct OtherKindCase {
    int32_t kind;
    // Returns a raw pointer that the caller must take ownership of.
    std::function<DataValue*()> make;
    std::function<bool(DataValue&)> setOther;     // Set of its own type
    std::function<bool(const DataValue&)> isOther; // Get of its own type sees it
};

// Each isOther reads into a variable that does not already hold the expected payload. The list
// starts with one item and the shared pointers start non-empty, so finding them empty proves that
// Get overwrote them.
std::vector<OtherKindCase> OtherKindCases()
{
    // Static, so that the lambdas can use the array without capturing it and it still exists after
    // this function returns.
    static const uint8_t bytes[] = {9, 8, 7};
    QVList list;
    list.Add(WideString(u"a"));
    // The lambdas capture these pointers by value, which keeps the objects alive in the returned
    // cases.
    auto sharedColor = QVSharedPtr<Color>(new Color(0.5f, 0.5f, 0.5f, 1));
    auto sharedVector = QVSharedPtr<Vector3>(new Vector3(1, 2, 3));
    auto sharedRotation = QVSharedPtr<EulerRotation>(new EulerRotation(1, 2, 3));
    return {
        {kDataKindColor, [] { return DataValue::Create(Color(1, 0, 0, 1)); },
         [](DataValue& v) { return v.Set(Color(0, 1, 0, 1)); },
         [](const DataValue& v) { Color c; return v.Get(c) && c == Color(0, 1, 0, 1); }},
        {kDataKindString, [] { return DataValue::Create(WideString(u"one")); },
         [](DataValue& v) { return v.Set(WideString(u"two")); },
         [](const DataValue& v) { WideString t; return v.Get(t) && t == WideString(u"two"); }},
        {kDataKindVector, [] { return DataValue::Create(Vector3(1, 2, 3)); },
         [](DataValue& v) { return v.Set(Vector3(4, 5, 6)); },
         [](const DataValue& v) { Vector3 x; return v.Get(x) && x == Vector3(4, 5, 6); }},
        {kDataKindList, [list] { return DataValue::Create(list); },
         [](DataValue& v) { return v.Set(QVList()); },
         [](const DataValue& v) { QVList l; l.Add(WideString(u"z")); return v.Get(l) && l.GetCount() == 0; }},
        {kDataKindGuid, [] { return DataValue::Create(Guid(1, 2, 3, 4)); },
         [](DataValue& v) { return v.Set(Guid(5, 6, 7, 8)); },
         [](const DataValue& v) { Guid g; return v.Get(g) && g == Guid(5, 6, 7, 8); }},
        {kDataKindRotation, [] { return DataValue::Create(EulerRotation(1, 2, 3)); },
         [](DataValue& v) { return v.Set(EulerRotation(0.5f, 0, 0)); },
         [](const DataValue& v) { EulerRotation r; return v.Get(r) && r.Equals(EulerRotation(0.5f, 0, 0)); }},
        {kDataKindBlock, [] { return DataValue::Create(ByteBlock(bytes, 3)); },
         [](DataValue& v) { return v.Set(ByteBlock(bytes, 2)); },
         [](const DataValue& v) { ByteBlock b; return v.Get(b) && b.GetLength() == 2; }},
        {kDataKindSharedColor, [sharedColor] { return DataValue::Create(sharedColor); },
         [](DataValue& v) { return v.Set(QVSharedPtr<Color>()); },
         [](const DataValue& v) { QVSharedPtr<Color> p(new Color); return v.Get(p) && p.IsEmpty(); }},
        {kDataKindSharedVector, [sharedVector] { return DataValue::Create(sharedVector); },
         [](DataValue& v) { return v.Set(QVSharedPtr<Vector3>()); },
         [](const DataValue& v) { QVSharedPtr<Vector3> p(new Vector3); return v.Get(p) && p.IsEmpty(); }},
        {kDataKindSharedRotation, [sharedRotation] { return DataValue::Create(sharedRotation); },
         [](DataValue& v) { return v.Set(QVSharedPtr<EulerRotation>()); },
         [](const DataValue& v) { QVSharedPtr<EulerRotation> p(new EulerRotation); return v.Get(p) && p.IsEmpty(); }},
    };
}

TEST(DataValueTest, OtherKindsTakeAndGiveOnlyTheirOwnType)
{
    for (const OtherKindCase& c : OtherKindCases()) {
        SCOPED_TRACE(c.kind);
        ValuePtr value(c.make());
        ASSERT_TRUE(value);
        EXPECT_EQ(value->GetKind(), c.kind);
        // The clone is a snapshot: the value must still equal it after the refused calls and
        // differ from it after the accepted one.
        const ValuePtr before(value->Clone());
        EXPECT_FALSE(value->Set(1.5f));
        EXPECT_FALSE(value->Set(int32_t{1}));
        EXPECT_FALSE(value->Set(true));
        float f = 7;
        EXPECT_FALSE(value->Get(f));
        // A refused Get leaves the caller's variable untouched.
        EXPECT_EQ(f, 7.0f);
        // Text is the string kind's own type, so there this Set would succeed and change the
        // value.
        if (c.kind != kDataKindString) {
            EXPECT_FALSE(value->Set(WideString(u"text")));
        }
        EXPECT_TRUE(value->Equals(*before));

        EXPECT_TRUE(c.setOther(*value));
        EXPECT_TRUE(c.isOther(*value));
        EXPECT_FALSE(value->Equals(*before));
    }
}

TEST(DataValueTest, OnlyNumericKindsConvert)
{
    for (const OtherKindCase& c : OtherKindCases()) {
        SCOPED_TRACE(c.kind);
        const ValuePtr value(c.make());
        DataValueRef out;
        out.SetLong(42);
        // The target is still 42 afterwards, so a refused conversion must raise before it stores
        // anything.
        EXPECT_TRUE(RaisesQVException([&] { value->ConvertTo(kDataKindFloat, out); }, E_FAIL, kDefaultConvertSource));
        EXPECT_EQ(out.AsLong(), 42);
    }
    for (Number n : {Number(-2.7f), Number(int32_t{1}), Number(true), Number(int16_t{1})}) {
        const ValuePtr value = MakeNumber(n);
        SCOPED_TRACE(value->GetKind());
        DataValueRef out;
        out.SetLong(42);
        // None of these targets is a numeric kind, so each one raises, this time under the numeric
        // source name. The single check after the loop covers all of them, since out is never
        // reset.
        for (int32_t target : {kDataKindColor, kDataKindString, kDataKindGuid, 0, 9, 99})
            EXPECT_TRUE(RaisesQVException([&] { value->ConvertTo(target, out); }, E_FAIL, kNumericConvertSource));
        EXPECT_EQ(out.AsLong(), 42);
    }
}

TEST(DataValueTest, EqualityNeedsTheSameKind)
{
    EXPECT_FALSE(MakeNumber(1.0f)->Equals(*MakeNumber(int32_t{1})));
    EXPECT_FALSE(MakeNumber(int16_t{1})->Equals(*MakeNumber(int32_t{1})));
    // Zeros of either sign are equal, so floats are compared as numbers and not bit by bit.
    EXPECT_TRUE(MakeNumber(0.0f)->Equals(*MakeNumber(-0.0f)));
    // Both hold the components 1, 2, 3, so only the kind can tell them apart.
    const ValuePtr vector(DataValue::Create(Vector3(1, 2, 3)));
    const ValuePtr rotation(DataValue::Create(EulerRotation(1, 2, 3)));
    EXPECT_FALSE(vector->Equals(*rotation));
    // String values compare with case. The temporaries live until the end of the full expression,
    // long enough for Equals.
    EXPECT_FALSE(ValuePtr(DataValue::Create(WideString(u"A")))->Equals(*ValuePtr(DataValue::Create(WideString(u"a")))));
}

TEST(DataValueTest, ByteBlockValuesCompareByContentAndCloneWithoutEmptying)
{
    const uint8_t bytes[] = {1, 2, 3};
    const ValuePtr value(DataValue::Create(ByteBlock(bytes, 3)));
    EXPECT_TRUE(value->Equals(*value));
    const ValuePtr clone(value->Clone());
    EXPECT_TRUE(clone->Equals(*value));
    ByteBlock held;
    // Read after the clone was made, to show that the source still has its 3 bytes.
    ASSERT_TRUE(value->Get(held));
    EXPECT_EQ(held.GetLength(), 3);
    // The shorter block matches the first two bytes, so the length has to count in the comparison.
    EXPECT_FALSE(value->Equals(*ValuePtr(DataValue::Create(ByteBlock(bytes, 2)))));
}

TEST(DataValueTest, ColorValueKeepsItsScaleWhenSet)
{
    const ValuePtr value(DataValue::Create(Color(0, 0, 0, 1)));
    ASSERT_TRUE(value->Set(Color(1, 1, 1, 1)));
    Color out(0, 0, 0, 0);
    ASSERT_TRUE(value->Get(out));
    EXPECT_EQ(out, Color(1, 1, 1, 1));
    // The scale is checked on its own, next to the components: the colour read back must report
    // 255.
    EXPECT_EQ(out.GetScale(), 255.0f);
}

} // namespace
