/*
 * Checks a typed parameter that is filled from text and written back as text. The type decides how
 * SetValueFromText parses, so it has to be set first. The parameter keeps the parsed value beside
 * the raw text: GetStoredValueText returns the raw text unchanged, while GetValueText formats the
 * parsed value anew. ValueToText differs from GetValueText for a list, where it gives just the
 * selected index. An unknown type, or a value whose kind does not fit the type, raises
 * CQVExceptionClass.
 */
#include "Core/Utility/BVSParam.h"

#include "tests/support/RaisesQVException.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

CBVSParam ParamOf(int32_t type, const char16_t* text)
{
    CBVSParam parameter;
    // The type goes first, because SetValueFromText throws on a parameter that has none.
    parameter.SetType(type);
    parameter.SetValueFromText(WideString(text));
    return parameter;
}

TEST(BVSParamText, ValuesReadBackInTheirTextForms)
{
    // Each case pairs the input with what GetValueText makes of it. Numbers are read up to the
    // first character that does not fit, so "42abc" gives 42, and text without a number gives 0. A
    // long that is too large stops at 2147483647, and vector components that are not given become
    // 0. In a list the part after the semicolon is the selected index, 0 if absent.
    struct Case {
        int32_t type;
        const char16_t* text;
        const char16_t* valueText;
    } cases[] = {
        {CBVSParam::kBoolean, u"1", u"-1"},
        {CBVSParam::kBoolean, u"-1", u"-1"},
        {CBVSParam::kBoolean, u"0", u"0"},
        {CBVSParam::kBoolean, u"yes", u"0"},
        {CBVSParam::kFloat, u"2.5", u"2.500000"},
        {CBVSParam::kFloat, u"  -0.25xyz", u"-0.250000"},
        {CBVSParam::kFloat, u"none", u"0.000000"},
        {CBVSParam::kLong, u"42abc", u"42"},
        {CBVSParam::kLong, u"99999999999", u"2147483647"},
        {CBVSParam::kColor, u"255 128 0 255", u"255 128 000 255"},
        {CBVSParam::kVector, u"1 2", u"1.000000 2.000000 0.000000"},
        {CBVSParam::kRotation, u"0.5 0 -1.25", u"0.500000 0.000000 -1.250000"},
        {CBVSParam::kString, u"a<b", u"a<b"},
        {CBVSParam::kList, u"a,b,c;2", u"a,b,c;2"},
        {CBVSParam::kList, u"a,b,c;", u"a,b,c;0"},
        {CBVSParam::kList, u"red,green", u"red,green;0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        const CBVSParam parameter = ParamOf(c.type, c.text);
        EXPECT_EQ(parameter.GetValueText(), WideString(c.valueText));
        EXPECT_EQ(parameter.GetStoredValueText(), WideString(c.text));
    }
}

// The decimal point stays a point whatever the process locale says.
TEST(BVSParamText, NumbersUseTheCLocale)
{
    const CBVSParam parameter = ParamOf(CBVSParam::kFloat, u"1.75");
    EXPECT_FLOAT_EQ(parameter.GetValue().AsFloat(), 1.75f);
    EXPECT_EQ(parameter.ValueToText(), WideString(u"1.750000"));
    CBVSParam range;
    range.ParseMin(WideString(u"0.5"));
    // A limit without a number in it reads as 0 and does not throw.
    range.ParseMax(WideString(u"x"));
    EXPECT_FLOAT_EQ(range.GetMin(), 0.5f);
    EXPECT_FLOAT_EQ(range.GetMax(), 0.0f);
}

TEST(BVSParamText, ListsKeepTheirItemsWhenOnlyAnIndexArrives)
{
    CBVSParam list = ParamOf(CBVSParam::kList, u"a,b,c;2");
    ASSERT_EQ(list.GetValue().AsList().GetCount(), 3);
    EXPECT_EQ(list.GetValue().AsList().GetAt(1), WideString(u"b"));
    // A bare number changes the selection alone: the index goes from 2 to 0 and a, b, c stay.
    list.SetValueFromText(WideString(u"0"));
    EXPECT_EQ(list.GetValue().AsList().GetCount(), 3);
    EXPECT_EQ(list.ValueToText(), WideString(u"0"));
    EXPECT_EQ(list.GetValueText(), WideString(u"a,b,c;0"));

    const CBVSParam fresh = ParamOf(CBVSParam::kList, u"3");
    EXPECT_EQ(fresh.GetValue().AsList().GetCount(), 0);
    // The index is not checked against the item count: 3 is kept although the list has no items.
    EXPECT_EQ(fresh.GetValue().AsList().GetSelected(), 3);

    // An empty list reads back as one empty item.
    CBVSParam empty;
    empty.SetType(CBVSParam::kList);
    empty.SetValueFromText(fresh.GetValueText());
    EXPECT_EQ(empty.GetValue().AsList().GetCount(), 1);
}

TEST(BVSParamText, UnknownTypesAndWrongKindsRaise)
{
    CBVSParam untyped;
    EXPECT_TRUE(RaisesQVException([&] { untyped.SetValueFromText(WideString(u"1")); }, E_FAIL,
                                  u"Core\\Component\\BVSParam"));
    // The raw text is stored even though parsing threw, so a failed call still changes the
    // parameter.
    EXPECT_EQ(untyped.GetStoredValueText(), WideString(u"1"));
    EXPECT_TRUE(RaisesQVException([&] { (void)untyped.ValueToText(); }, E_FAIL, u"Core\\Component\\BVSParam"));
    EXPECT_THROW(untyped.ParseType(WideString(u"color")), CQVExceptionClass);
    EXPECT_THROW(untyped.ParseType(WideString(u"Long")), CQVExceptionClass);
    // The two refused type names leave the type at its initial 0.
    EXPECT_EQ(untyped.GetType(), 0);

    CBVSParam mismatched = ParamOf(CBVSParam::kLong, u"5");
    // SetType does not convert the value already held: it is still a long while the type now says
    // float, and writing it as text throws.
    mismatched.SetType(CBVSParam::kFloat);
    EXPECT_THROW((void)mismatched.ValueToText(), CQVExceptionClass);
}

TEST(BVSParamText, AnimatableAndDefaults)
{
    CBVSParam parameter;
    EXPECT_FALSE(parameter.IsAnimatable());
    EXPECT_EQ(parameter.GetMin(), 0.0f);
    EXPECT_EQ(parameter.GetMax(), 0.0f);
    parameter.ParseAnimatable(WideString(u"-1"));
    EXPECT_TRUE(parameter.IsAnimatable());
    // "true" is not a number and so reads as false; it clears the flag set by "-1" instead of
    // leaving it alone.
    parameter.ParseAnimatable(WideString(u"true"));
    EXPECT_FALSE(parameter.IsAnimatable());
}

TEST(BVSParamText, CopiesOwnTheirVectorsAndRotations)
{
    CBVSParam vector = ParamOf(CBVSParam::kVector, u"1 2 3");
    CBVSParam copy(vector);
    // The vector is changed through the copy's shared handle. Had the copy constructor copied only
    // the handle, the 9 would show up in the source too; the second half checks the same for
    // assignment.
    copy.GetValue().AsSharedVector()->SetX(9.0f);
    EXPECT_FLOAT_EQ(vector.GetValue().AsSharedVector()->X(), 1.0f);

    CBVSParam rotation = ParamOf(CBVSParam::kRotation, u"1 2 3");
    CBVSParam assigned;
    assigned = rotation;
    assigned.GetValue().AsSharedRotation()->SetY(0.0f);
    EXPECT_FLOAT_EQ(rotation.GetValue().AsSharedRotation()->Y(), 2.0f);
    EXPECT_EQ(assigned.GetStoredValueText(), WideString(u"1 2 3"));
}

TEST(BVSParamText, SetValueConvertsToTheTypesKind)
{
    CBVSParam parameter;
    parameter.SetType(CBVSParam::kFloat);
    DataValueRef value;
    value.SetLong(4);
    // The long 4 is converted to the float the type asks for. An empty holder has nothing to
    // convert and raises E_FAIL.
    parameter.SetValue(value);
    EXPECT_FLOAT_EQ(parameter.GetValue().AsFloat(), 4.0f);
    EXPECT_TRUE(RaisesQVException([&] { parameter.SetValue(DataValueRef()); }, E_FAIL,
                                  u".\\Core\\Utility\\Attribute"));
}

} // namespace
