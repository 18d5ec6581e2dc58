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

TEST(HostInputFeedTest, ThePointerAndTheKeysFollowTheMessages)
{
    PlayerPtr player(CreatePlayer());
    HostInputState state;
    SetKeyboard keyboard;
    int32_t x = 0;
    int32_t y = 0;
    FeedInput(*player, state, keyboard, {WindowMessage::kMouseMove, 0, WindowMessage::PackPoint(30, 40)});
    state.GetPointer(&x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    FeedInput(*player, state, keyboard, {WindowMessage::kMouseLeave, 0, WindowMessage::PackPoint(30, 40)});
    state.GetPointer(&x, &y);
    EXPECT_EQ(x, HostInputState::kOutside);
    EXPECT_EQ(y, HostInputState::kOutside);

    FeedInput(*player, state, keyboard, {WindowMessage::kKeyDown, 0x20, 0});
    EXPECT_TRUE(state.IsKeyDown(100));
    FeedInput(*player, state, keyboard, {WindowMessage::kChar, u' ', 0});
    EXPECT_TRUE(state.IsKeyDown(100));
    FeedInput(*player, state, keyboard, {WindowMessage::kKeyUp, 0x20, 0});
    EXPECT_FALSE(state.IsKeyDown(100));
    // Keys without an engine code change nothing.
    FeedInput(*player, state, keyboard, {WindowMessage::kKeyDown, 0x5B, 0});
    EXPECT_FALSE(state.IsKeyDown(-1));
}
} // namespace
