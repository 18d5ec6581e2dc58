/*
 * Checks a state that holds values by numeric id and parameters by name, and the difference it
 * writes into another state. Values are read back by id or by position, and a bad request raises
 * an exception whose code the tests collect through CodeOf. Values and parameters follow different
 * rules in Diff, so one test fills all three states to show both. The last test covers the
 * parameter class itself: copying, type keywords and type names.
 */
#include "Core/Utility/MementoDiffState.h"

#include "Common/Code/QVExceptionClass.h"
#include "tests/support/TestPrinters.h"
#include "tests/support/ValueHolders.h"

#include <gtest/gtest.h>

namespace {

using namespace holders;

CBVSParam Param(const char16_t* help)
{
    CBVSParam p;
    p.SetHelp(WideString(help));
    return p;
}

// Turns a raised CQVExceptionClass into its code and a normal return into S_OK. An exception of
// another type passes through and fails the test.
HRESULT CodeOf(auto action)
{
    try {
        action();
    } catch (const CQVExceptionClass& e) {
        EXPECT_EQ(e.GetFile(), WideString(u"Core\\Utility\\MementoDiffState"));
        return e.GetCode();
    }
    return S_OK;
}

TEST(MementoDiffState, ValuesAreClonesInIdOrder)
{
    MementoDiffState state;
    int32_t count = -1;
    state.GetValueCount(count);
    EXPECT_EQ(count, 0);
    int32_t id = 0;
    EXPECT_EQ(CodeOf([&] { state.GetValueAt(0, id); }), E_FAIL);
    EXPECT_EQ(CodeOf([&] { state.GetValue(5); }), E_FAIL);

    DataValueRef source = Float(1.0f);
    state.SetValue(30, source);
    state.SetValue(5, Long(2));
    state.SetValue(12, Bool(true));
    // Setting an id again replaces its value, so four calls leave three entries.
    state.SetValue(30, Float(3.0f));
    source.SetFloat(99.0f);
    state.GetValueCount(count);
    EXPECT_EQ(count, 3);
    const int32_t expected[] = {5, 12, 30};
    // Positions follow ascending ids, not the order of insertion, which was 30, 5, 12.
    for (int32_t i = 0; i < 3; ++i) {
        state.GetValueAt(i, id);
        EXPECT_EQ(id, expected[i]);
    }
    EXPECT_EQ(state.GetValue(30).AsFloat(), 3.0f);
    EXPECT_EQ(CodeOf([&] { state.GetValueAt(-1, id); }), E_FAIL);
    EXPECT_EQ(CodeOf([&] { state.SetValue(1, DataValueRef()); }), E_FAIL);
}

// The difference runs one way: an id found only in theirs is left out, and an id with equal values
// on both sides is dropped.
TEST(MementoDiffState, DiffKeepsWhatDiffersAndAllParameters)
{
    MementoDiffState mine;
    mine.SetValue(1, Float(1.0f));
    mine.SetValue(2, Bool(true));
    mine.SetValue(4, Float(1.0f));
    mine.SetParameter(WideString(u"p"), Param(u"mine"));

    MementoDiffState theirs;
    theirs.SetValue(1, Float(1.0f));
    theirs.SetValue(3, Long(7));
    theirs.SetValue(4, Long(1)); // another kind is never equal
    theirs.SetParameter(WideString(u"p"), Param(u"mine"));

    MementoDiffState out;
    // Filled beforehand to show the two rules: a value already in out survives, while its old
    // parameters are replaced by those of mine.
    out.SetValue(2, Bool(false));
    out.SetParameter(WideString(u"old"), Param(u"old"));
    mine.Diff(theirs, out);

    EXPECT_FALSE(out.HasValue(1));
    EXPECT_FALSE(out.HasValue(3));
    EXPECT_TRUE(out.HasValue(4));
    EXPECT_FALSE(out.GetValue(2).AsBool()); // out keeps its own
    int32_t parameters = 0;
    out.GetParameterCount(&parameters);
    // The one parameter is p, copied although both sides hold it alike; the earlier entry is gone.
    EXPECT_EQ(parameters, 1);
    EXPECT_EQ(out.GetParameter(WideString(u"p")).GetHelp(), WideString(u"mine"));
    EXPECT_EQ(CodeOf([&] { out.GetParameterCount(nullptr); }), E_FAIL);
    EXPECT_EQ(CodeOf([&] { out.GetParameter(WideString(u"old")); }), E_FAIL);

    MementoDiffState againstEmpty;
    mine.Diff(MementoDiffState(), againstEmpty);
    int32_t count = 0;
    againstEmpty.GetValueCount(count);
    // Nothing matches in an empty state, so ids 1, 2 and 4 are all kept.
    EXPECT_EQ(count, 3);
}

TEST(BVSParam, CopiesOwnTheirSharedValuesAndTypeKeywordsParse)
{
    CBVSParam original;
    original.GetValue().SetSharedColor(QVSharedPtr<Color>(new Color(0.1f, 0.2f, 0.3f, 1.0f)));
    CBVSParam copy(original);
    // Different pointers with equal contents: the copy has a colour object of its own, so changing
    // one cannot alter the other.
    EXPECT_NE(copy.GetValue().AsSharedColor().Get(), original.GetValue().AsSharedColor().Get());
    EXPECT_EQ(*copy.GetValue().AsSharedColor(), *original.GetValue().AsSharedColor());

    struct Case {
        const char16_t* keyword;
        int32_t code;
    } cases[] = {{u"COLOR", 1}, {u"STRING", 2}, {u"VECTOR", 3}, {u"LIST", 4}, {u"FLOAT", 5},
                 {u"BOOLEAN", 6}, {u"LONG", 7}, {u"long", 7}, {u"ROTATION", 10}};
    for (const Case& c : cases) {
        CBVSParam p;
        p.ParseType(WideString(c.keyword));
        EXPECT_EQ(p.GetType(), c.code);
    }
    CBVSParam bad;
    // Upper and lower case are accepted for LONG above, but this mixed-case keyword raises.
    EXPECT_THROW(bad.ParseType(WideString(u"Float")), CQVExceptionClass);
    bad.SetType(7);
    EXPECT_EQ(bad.GetTypeName(), WideString(u"LONG"));
    // SetType accepts a code that has no name; the exception comes only when the name is asked
    // for.
    bad.SetType(9);
    EXPECT_THROW(bad.GetTypeName(), CQVExceptionClass);
}

} // namespace
