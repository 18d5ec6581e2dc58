// gtest before the X headers: X.h defines None, a name gtest declares.
#include <gtest/gtest.h>

#include "Platform/Gui/WindowCursor.h"

#include "Platform/Gui/WindowFocus.h"
#include "tests/support/X11TestScreen.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>

#include <cstdlib>

namespace {

// An X window id is an integer, so it passes through uintptr_t to become a pointer-sized handle.
// The result only carries the number and must not be dereferenced; id 0 becomes a null handle.
void* Handle(uint64_t window)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

TEST(WindowCursorTest, EachShapeHasItsGlyph)
{
    struct Case {
        CursorKind shape;
        int32_t glyph;
    };
    // Only the shapes listed here are checked, so a new CursorKind needs its own row.
    const Case cases[] = {
        {CursorKind::kArrow, XC_left_ptr},         {CursorKind::kHidden, WindowCursor::kHiddenGlyph},
        {CursorKind::kCross, XC_crosshair},        {CursorKind::kLinkHand, XC_hand2},
        {CursorKind::kDragHand, XC_hand1},         {CursorKind::kHelp, XC_question_arrow},
        {CursorKind::kIBeam, XC_xterm},            {CursorKind::kNo, XC_X_cursor},
        {CursorKind::kSizeAll, XC_fleur},          {CursorKind::kSizeNeSw, XC_bottom_left_corner},
        {CursorKind::kSizeNs, XC_sb_v_double_arrow}, {CursorKind::kSizeNwSe, XC_bottom_right_corner},
        {CursorKind::kSizeWe, XC_sb_h_double_arrow}, {CursorKind::kWait, XC_watch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowCursor::GlyphOf(c.shape), c.glyph) << static_cast<int32_t>(c.shape);
}

TEST(WindowCursorTest, WithoutAWindowNothingIsShownOrFound)
{
    // Starting values other than zero make it visible if a failed call writes to its outputs.
    int32_t x = 5;
    int32_t y = 6;
    EXPECT_FALSE(WindowCursor::Show(nullptr, CursorKind::kCross));
    EXPECT_FALSE(WindowCursor::PointerPosition(nullptr, x, y));
    EXPECT_FALSE(WindowCursor::MovePointer(nullptr, 1, 2));
    EXPECT_EQ(x, 5);
    // Without a window the answer is an empty optional, which is distinct from a known "not
    // active".
    EXPECT_FALSE(WindowFocus::IsTopLevelActive(nullptr).has_value());
}

class WindowCursorOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on an
        // open screen and a nonzero window.
        ASSERT_TRUE(screen.Open());
        window = screen.MakeWindow(kScreenColumnWindowCursor, 80, 60);
        ASSERT_NE(window, 0u);
    }

    X11TestScreen screen;
    uint64_t window = 0;
};

// The loop casts the numbers from 0 up to kWait, so it relies on the enumerators being contiguous
// and kWait being the last; a shape placed after it would not be tried.
TEST_F(WindowCursorOnScreen, EveryShapeIsShownAndAGoneWindowIsRefused)
{
    // A request the server refuses would end the program here.
    for (int32_t shape = 0; shape <= static_cast<int32_t>(CursorKind::kWait); ++shape)
        EXPECT_TRUE(WindowCursor::Show(Handle(window), static_cast<CursorKind>(shape))) << shape;
    // XDestroyWindow only queues the request. XSync waits until the server has carried it out, so
    // the calls below meet a window that is really gone, while its old id is still a nonzero
    // handle.
    XDestroyWindow(screen.Display(), window);
    XSync(screen.Display(), False);
    EXPECT_FALSE(WindowCursor::Show(Handle(window), CursorKind::kArrow));
    int32_t x = 0;
    int32_t y = 0;
    EXPECT_FALSE(WindowCursor::PointerPosition(Handle(window), x, y));
    EXPECT_FALSE(WindowFocus::IsTopLevelActive(Handle(window)).has_value());
}

TEST_F(WindowCursorOnScreen, ThePointerMovesToAClientPointAndIsReadBackThere)
{
    // The point is relative to the window, not to the screen. A failed move stops the test here,
    // since a position read afterwards would tell nothing.
    ASSERT_TRUE(WindowCursor::MovePointer(Handle(window), 30, 20));
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(WindowCursor::PointerPosition(Handle(window), x, y));
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 20);
    // Left of the window the coordinates are negative.
    ASSERT_TRUE(WindowCursor::MovePointer(Handle(window), -10, 5));
    ASSERT_TRUE(WindowCursor::PointerPosition(Handle(window), x, y));
    EXPECT_EQ(x, -10);
    EXPECT_EQ(y, 5);
}

TEST_F(WindowCursorOnScreen, AWindowIsActiveWhileItOrAWindowInsideItHasTheFocus)
{
    Display* display = screen.Display();
    const Window child = XCreateSimpleWindow(display, static_cast<Window>(window), 0, 0, 10, 10, 0, 0, 0);
    // X refuses the focus to a window that is not viewable, so the child must be mapped before it
    // is given the focus below.
    XMapWindow(display, child);
    XSync(display, False);
    // PointerRoot lets the focus follow the pointer instead of naming a window. The expected
    // answer is a known false: an empty optional would not compare equal to it.
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    EXPECT_EQ(WindowFocus::IsTopLevelActive(Handle(window)), false);
    XSetInputFocus(display, static_cast<Window>(window), RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    EXPECT_EQ(WindowFocus::IsTopLevelActive(Handle(window)), true);
    // The question is put about the child while its parent holds the focus, so the answer has to
    // come from the top-level window they share.
    EXPECT_EQ(WindowFocus::IsTopLevelActive(Handle(child)), true);
    XSetInputFocus(display, child, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    EXPECT_EQ(WindowFocus::IsTopLevelActive(Handle(window)), true);
    // Takes the focus off the child, so the test does not end with it on one of its own windows.
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

TEST_F(WindowCursorOnScreen, AWindowInsideAnotherIsKnownByItsTopLevelWindow)
{
    Display* display = screen.Display();
    const Window child = XCreateSimpleWindow(display, static_cast<Window>(window), 0, 0, 10, 10, 0, 0, 0);
    const Window grandchild = XCreateSimpleWindow(display, child, 0, 0, 5, 5, 0, 0, 0);
    XSync(display, False);
    // The window counts as its own top level, and the grandchild needs a climb of two parents to
    // reach it.
    for (const Window inside : {static_cast<Window>(window), child, grandchild})
        EXPECT_EQ(WindowFocus::TopLevelOf(Handle(inside)), window) << inside;
    // Destroying a window destroys its subwindows as well, so the grandchild's id is gone too,
    // though only the child is named.
    XDestroyWindow(display, child);
    XSync(display, False);
    EXPECT_FALSE(WindowFocus::TopLevelOf(Handle(grandchild)).has_value());
    EXPECT_FALSE(WindowFocus::TopLevelOf(nullptr).has_value());
}

} // namespace
