/*
 * Checks a cursor table that is static state, shared by the whole program: which cursor is
 * current, which numbers are refused and how often the table can be loaded. The fixture unloads
 * the table before and after each test, so a test begins without one and loads it itself where it
 * needs it. SetCursor answers with the cursor before, or 0 for a refused number.
 */
#include "Client/Control/QVCursor.h"

#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

namespace {

class QVCursorTest : public ::testing::Test {
protected:
    QVCursorTest() { QVCursor::UnloadForTests(); }
    ~QVCursorTest() override { QVCursor::UnloadForTests(); }
};

TEST_F(QVCursorTest, NothingIsSetBeforeTheTableIsLoaded)
{
    EXPECT_FALSE(QVCursor::IsLoaded());
    EXPECT_TRUE(RaisesQVException([] { QVCursor::SetCursor(3); }, E_FAIL, u"_Win32\\QVCursor"));
    EXPECT_EQ(QVCursor::GetCurrentCursor(), 0);
    // An empty table is no table.
    QVCursor::LoadCursors(QVCursor::kControlCursors, 0);
    QVCursor::LoadCursors(nullptr, QVCursor::kCursorCount);
    EXPECT_FALSE(QVCursor::IsLoaded());
}

TEST_F(QVCursorTest, ACursorOfTheTableBecomesCurrentAndAnyOtherNumberChangesNothing)
{
    QVCursor::LoadCursors(QVCursor::kControlCursors, QVCursor::kCursorCount);
    ASSERT_TRUE(QVCursor::IsLoaded());
    struct Step {
        int32_t index;
        int32_t answer;
        int32_t current;
    };
    // Each step starts from the cursor the one before left: 14 answers 3, then 15, -1 and
    // 2147483647 answer 0 and leave 14 current, so 0 answers 14.
    const Step steps[] = {
        {3, 0, 3}, {14, 3, 14}, {15, 0, 14}, {-1, 0, 14}, {2147483647, 0, 14}, {0, 14, 0}, {1, 0, 1},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(QVCursor::SetCursor(step.index), step.answer) << step.index;
        EXPECT_EQ(QVCursor::GetCurrentCursor(), step.current) << step.index;
    }
}

TEST_F(QVCursorTest, TheTableIsLoadedOnceAndAtMostFifteenEntries)
{
    CursorKind longer[QVCursor::kCursorCount + 5];
    for (CursorKind& shape : longer)
        shape = CursorKind::kWait;
    QVCursor::LoadCursors(longer, QVCursor::kCursorCount + 5);
    EXPECT_TRUE(QVCursor::IsLoaded());
    // A second load changes nothing; the table's last entry is still used.
    QVCursor::LoadCursors(QVCursor::kControlCursors, QVCursor::kCursorCount);
    EXPECT_EQ(QVCursor::SetCursor(14), 0);
    // Refused even though the array handed over was longer than the table.
    EXPECT_EQ(QVCursor::SetCursor(15), 0);
    EXPECT_EQ(QVCursor::GetCurrentCursor(), 14);
}

TEST_F(QVCursorTest, WithoutAWindowThePointerIsNowhere)
{
    int32_t x = 0;
    int32_t y = 0;
    QVCursor::GetCursorPos(nullptr, x, y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    // Nothing is checked afterwards: without a window the call only has to return.
    QVCursor::SetCursorPos(5, 5, nullptr);
}

} // namespace
