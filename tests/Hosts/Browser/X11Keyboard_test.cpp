#include "Hosts/Browser/X11Keyboard.h"

#include "_Win32/TuvikClient/VirtualKeyTable.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

TEST(X11KeyboardTest, KeySymbolsBecomeVirtualKeys)
{
    EXPECT_EQ(X11Keyboard::VirtualKeyOfSymbol(XK_a), 'A');
    EXPECT_EQ(X11Keyboard::VirtualKeyOfSymbol(XK_Z), 'Z');
    EXPECT_EQ(X11Keyboard::VirtualKeyOfSymbol(XK_7), '7');
    EXPECT_EQ(X11Keyboard::VirtualKeyOfSymbol(XK_space), 0x20u);
    EXPECT_EQ(X11Keyboard::VirtualKeyOfSymbol(XK_Left), 0x25u);
    EXPECT_EQ(X11Keyboard::VirtualKeyOfSymbol(XK_F13), 0x7Cu);
    EXPECT_EQ(X11Keyboard::VirtualKeyOfSymbol(XK_KP_3), 0x63u);
    EXPECT_EQ(X11Keyboard::VirtualKeyOfSymbol(XK_apostrophe), 0xDEu);
    EXPECT_EQ(X11Keyboard::VirtualKeyOfSymbol(XK_Super_L), 0u);
    X11Keyboard keyboard;
    keyboard.SetEventState(ShiftMask | LockMask, u'Q');
    EXPECT_TRUE(keyboard.IsDown(VirtualKeyTable::kShift));
    EXPECT_FALSE(keyboard.IsDown(VirtualKeyTable::kControl));
    EXPECT_TRUE(keyboard.IsCapsLockOn());
    EXPECT_EQ(keyboard.CharacterOf('Q'), u'Q');
    EXPECT_EQ(keyboard.VirtualKeyOf(u'q'), 'Q');
    EXPECT_EQ(keyboard.VirtualKeyOf(u'%'), 0u);
}

} // namespace
