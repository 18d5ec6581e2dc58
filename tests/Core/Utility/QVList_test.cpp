/*
 * Checks a list of strings that also carries a selected index. The selection is a bare number:
 * removing items does not adjust it and it may point past the end, yet it counts in equality.
 * Access by a bad index raises and changes nothing.
 */
#include "Core/Utility/QVList.h"

#include "Common/Code/QVExceptionClass.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

// Builds the list in the order given and selects last; -1 stands for no selection, as in a new
// list.
QVList ListOf(std::initializer_list<const char16_t*> items, int32_t selected = -1)
{
    QVList list;
    for (const char16_t* item : items)
        list.Add(WideString(item));
    list.SetSelected(selected);
    return list;
}

TEST(QVList, NewListIsEmptyAndAddAnswersIndexes)
{
    QVList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetSelected(), -1);
    EXPECT_EQ(list.Add(WideString(u"a")), 0);
    EXPECT_EQ(list.Add(WideString(u"b")), 1);
    EXPECT_EQ(list.GetAt(1), WideString(u"b"));
}

TEST(QVList, BadIndexesRaiseEFailAndLeaveTheListAlone)
{
    QVList list = ListOf({u"a", u"b"}, 1);
    // One index below the range, one equal to the count and one far beyond it.
    for (int32_t index : {-1, 2, 100}) {
        try {
            list.SetAt(index, WideString(u"x"));
            ADD_FAILURE() << index;
        } catch (const CQVExceptionClass& e) {
            EXPECT_EQ(e.GetCode(), E_FAIL);
            EXPECT_EQ(e.GetFile(), WideString(u"Core\\Utility\\QVList"));
        }
        EXPECT_THROW(list.GetAt(index), CQVExceptionClass);
        EXPECT_THROW(list.RemoveAt(index), CQVExceptionClass);
    }
    // Comparing with a freshly built list covers the items and the selection in one check.
    EXPECT_EQ(list, ListOf({u"a", u"b"}, 1));
}

// After b goes, index 1 names c, which moved down into its place.
TEST(QVList, RemovingTheSelectedItemKeepsTheIndex)
{
    QVList list = ListOf({u"a", u"b", u"c"}, 1);
    list.RemoveAt(1);
    EXPECT_EQ(list.GetSelected(), 1);
    EXPECT_EQ(list.GetAt(1), WideString(u"c"));
    list.RemoveAt(1);
    EXPECT_EQ(list.GetSelected(), 1); // now past the end
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(QVList, EqualityNeedsItemsAndSelection)
{
    EXPECT_TRUE(ListOf({u"a", u"b"}, 0) == ListOf({u"a", u"b"}, 0));
    EXPECT_FALSE(ListOf({u"a", u"b"}, 0) == ListOf({u"a", u"b"}, 1));
    // ItemsEqual ignores the selection, but it minds letter case and length.
    EXPECT_TRUE(ListOf({u"a", u"b"}, 0).ItemsEqual(ListOf({u"a", u"b"}, 1)));
    EXPECT_FALSE(ListOf({u"a"}).ItemsEqual(ListOf({u"A"})));
    EXPECT_FALSE(ListOf({u"a"}).ItemsEqual(ListOf({u"a", u"b"})));
}

TEST(QVList, CopiesAreIndependent)
{
    QVList original = ListOf({u"a"}, 0);
    QVList copy = original;
    copy.SetAt(0, WideString(u"z"));
    // Index 3 is past the end of a one-item list and is accepted without raising.
    copy.SetSelected(3);
    EXPECT_EQ(original, ListOf({u"a"}, 0));
}

} // namespace
