/*
 * Checks that a lookup gives the first entry of a repeated id, "" for an entry with null text, and
 * null when nothing matches.
 */
#include "Platform/Resources/StringTable.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTable, FindsTheFirstEntryOfAnId)
{
    const StringTableEntry entries[] = {{3, "three"}, {1, "one"}, {3, "again"}, {4, nullptr}};
    const StringTable table(entries);
    EXPECT_STREQ(table.Find(1), "one");
    EXPECT_STREQ(table.Find(3), "three");
    EXPECT_STREQ(table.Find(4), "");
    EXPECT_EQ(table.Find(2), nullptr);
    EXPECT_EQ(StringTable({}).Find(1), nullptr);
}

} // namespace
