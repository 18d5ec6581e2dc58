/*
 * Checks how window messages become input for the player. MakeInputRecord turns a message into a
 * key or mouse record, asking a KeyboardState for the character and modifiers, and gives null for
 * a message it has no record for. FeedInput takes the same messages and keeps the pointer and the
 * held keys in a HostInputState, which the last test reads back after each step. The remaining
 * tests cover the table between virtual keys and engine codes, in both directions, and the X11
 * keyboard's symbols and event state.
 */
#include "Core/Event/MouseInputRecord.h"
#include "Core/Player/Player.h"
#include "Hosts/Browser/HostInputFeed.h"
#include "Hosts/Browser/InputRecords.h"
#include "Hosts/Browser/VirtualKeyTable.h"
#include "Hosts/Browser/X11Keyboard.h"
#include "tests/support/PlayerTestSupport.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <set>

namespace {

// The keyboard as a test sets it: held virtual keys and the character the
// next key gives.
class SetKeyboard : public KeyboardState {
public:
    // The key asked about is ignored, so a test sets the character before it makes the record.
    char16_t CharacterOf(uint32_t) override { return character; }
    // 0x141 is 0x41, the value of A, with a bit set above the low byte. The character test relies
    // on that bit: a record that kept the whole value would not give key code 65.
    uint32_t VirtualKeyOf(char16_t c) override { return c == u'A' ? 0x141u : 0u; }
    bool IsDown(uint32_t virtualKey) override { return held.count(virtualKey) != 0; }
    bool IsCapsLockOn() override { return capsLock; }
    char16_t character = 0;
    std::set<uint32_t> held;
    bool capsLock = false;
};

TEST(VirtualKeyTableTest, KeysMapToEngineCodesBothWays)
{
    struct Case {
        uint32_t virtualKey;
        int32_t code;
    };
    // Both columns run in step within a block: 0x70 is 131, so 0x7C, twelve further on, is 143,
    // and 0x87, twenty-three further on, is 154. Digits and letters keep their own value.
    const Case cases[] = {{'0', 48}, {'9', 57}, {'A', 65}, {'Z', 90},   {0x08, 91},  {0x20, 100},
                          {0x60, 115}, {0x70, 131}, {0x7C, 143}, {0x87, 154}, {0x90, 155}, {0xDE, 173}};
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyTable::VirtualKeyToKeyCode(c.virtualKey), c.code) << c.virtualKey;
        EXPECT_EQ(VirtualKeyTable::KeyCodeToVirtualKey(c.code), static_cast<int32_t>(c.virtualKey)) << c.code;
    }
    // The left Windows key and the gap after the digits have no engine code.
    EXPECT_EQ(VirtualKeyTable::VirtualKeyToKeyCode(0x5B), -1);
    EXPECT_EQ(VirtualKeyTable::VirtualKeyToKeyCode(0x3A), -1);
    EXPECT_EQ(VirtualKeyTable::KeyCodeToVirtualKey(58), -1);
    EXPECT_EQ(VirtualKeyTable::KeyCodeToVirtualKey(174), -1);
    // The lowest int32_t is written as a subtraction because 2147483648 does not fit an int. A
    // code this far out must give -1 just like the near misses 58 and 174.
    EXPECT_EQ(VirtualKeyTable::KeyCodeToVirtualKey(-2147483647 - 1), -1);
    // The codes from 91 to 173 have no gaps. A code without a virtual key would give -1, which the
    // cast turns into 0xFFFFFFFF, and that would not lead back to the code.
    for (int32_t code = 91; code <= 173; ++code)
        EXPECT_EQ(VirtualKeyTable::VirtualKeyToKeyCode(static_cast<uint32_t>(VirtualKeyTable::KeyCodeToVirtualKey(code))),
                  code);
}

TEST(InputRecordsTest, KeyMessagesBecomeKeyRecordsWithTheKeyboardsState)
{
    SetKeyboard keyboard;
    keyboard.held = {VirtualKeyTable::kShift};
    keyboard.character = u'A';
    // Shift+A: a key-down with the character it types, then the character.
    auto down = MakeInputRecord({WindowMessage::kKeyDown, 'A', 0}, keyboard);
    // ASSERT ends the test on null, since the next line dereferences the record.
    ASSERT_NE(down, nullptr);
    const auto& key = static_cast<const KeyInputRecord&>(*down);
    EXPECT_EQ(key.GetKind(), InputRecord::kKeyDown);
    EXPECT_EQ(key.GetCategory(), InputRecord::kKeyCategory);
    EXPECT_EQ(key.GetCharacter(), u'A');
    EXPECT_EQ(key.GetKeyCode(), 65);
    EXPECT_EQ(key.GetModifier(KeyInputRecord::kShift), 1);
    EXPECT_EQ(key.GetModifier(KeyInputRecord::kControl), 0);
    EXPECT_EQ(key.GetModifier(5), 0);

    // This message carries a character and no key, so the keyboard is asked which key types it: A
    // gives 0x141, its low byte is 0x41, and the table makes that 65.
    auto character = MakeInputRecord({WindowMessage::kChar, u'A', 0}, keyboard);
    const auto& typed = static_cast<const KeyInputRecord&>(*character);
    EXPECT_EQ(typed.GetKind(), InputRecord::kCharacter);
    EXPECT_EQ(typed.GetCharacter(), u'A');
    // Only the low byte of the typing key counts.
    EXPECT_EQ(typed.GetKeyCode(), 65);

    // Replacing the whole set also lets go of Shift, which the checks below expect to read 0.
    keyboard.held = {VirtualKeyTable::kControl, VirtualKeyTable::kMenu};
    keyboard.capsLock = true;
    keyboard.character = 0;
    auto up = MakeInputRecord({WindowMessage::kKeyUp, 0x7C, 0}, keyboard);
    const auto& f13 = static_cast<const KeyInputRecord&>(*up);
    EXPECT_EQ(f13.GetKind(), InputRecord::kKeyUp);
    EXPECT_EQ(f13.GetKeyCode(), 143);
    EXPECT_EQ(f13.GetCharacter(), 0);
    EXPECT_EQ(f13.GetModifier(KeyInputRecord::kShift), 0);
    EXPECT_EQ(f13.GetModifier(KeyInputRecord::kControl), 1);
    EXPECT_EQ(f13.GetModifier(KeyInputRecord::kAlt), 1);
    EXPECT_EQ(f13.GetModifier(KeyInputRecord::kCapsLock), 1);
    // A key without an engine code still gives a record, with -1 as its code, so readers of key
    // records must expect that value.
    auto windows = MakeInputRecord({WindowMessage::kKeyDown, 0x5B, 0}, keyboard);
    EXPECT_EQ(static_cast<const KeyInputRecord&>(*windows).GetKeyCode(), -1);
}

TEST(InputRecordsTest, MouseMessagesBecomeMouseRecordsAtTheirPoint)
{
    struct Case {
        uint32_t message;
        int32_t kind;
    };
    // Kind 0 marks a message that must give no record. Losing the capture or leaving the window
    // counts as the left button's release, so a press whose own release never reaches the window
    // still ends.
    const Case cases[] = {
        {WindowMessage::kMouseMove, InputRecord::kMouseMove},
        {WindowMessage::kLeftButtonDown, InputRecord::kLeftButtonDown},
        {WindowMessage::kLeftButtonUp, InputRecord::kLeftButtonUp},
        {WindowMessage::kCaptureChanged, InputRecord::kLeftButtonUp},
        {WindowMessage::kMouseLeave, InputRecord::kLeftButtonUp},
        {WindowMessage::kLeftButtonDoubleClick, InputRecord::kLeftDoubleClick},
        {0x204, 0}, // the right button's press
        {0x20A, 0}, // the wheel
        {0x0F, 0},
    };
    SetKeyboard keyboard;
    for (const Case& c : cases) {
        auto record = MakeInputRecord({c.message, 0, WindowMessage::PackPoint(-1, 300)}, keyboard);
        if (c.kind == 0) {
            EXPECT_EQ(record, nullptr) << c.message;
            continue;
        }
        ASSERT_NE(record, nullptr) << c.message;
        const auto& mouse = static_cast<const MouseInputRecord&>(*record);
        EXPECT_EQ(mouse.GetCategory(), InputRecord::kMouseCategory);
        EXPECT_EQ(mouse.GetKind(), c.kind) << c.message;
        // A point left of the window arrives as an unsigned 16-bit value.
        EXPECT_EQ(mouse.GetX(), 65535);
        EXPECT_EQ(mouse.GetY(), 300);
    }
}

TEST(X11KeyboardTest, KeySymbolsBecomeVirtualKeys)
{
    // Small and capital letters lead to the capital's virtual key. F13 is 0x70 plus 12, the
    // keypad's 3 is 0x60 plus 3, and a symbol without a virtual key gives 0.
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
    // One call sets the modifier mask and the character together, and the queries below answer for
    // that event.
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
    // The message carries the same point as the move before it, yet both coordinates must become
    // kOutside: the kind of message decides here, not the point.
    FeedInput(*player, state, keyboard, {WindowMessage::kMouseLeave, 0, WindowMessage::PackPoint(30, 40)});
    state.GetPointer(&x, &y);
    EXPECT_EQ(x, HostInputState::kOutside);
    EXPECT_EQ(y, HostInputState::kOutside);

    // The state is asked by engine code, not by virtual key: 0x20 is 100 in the table.
    FeedInput(*player, state, keyboard, {WindowMessage::kKeyDown, 0x20, 0});
    EXPECT_TRUE(state.IsKeyDown(100));
    // The character arrives while the key is still held, so it must not release the key; the
    // key-up below does that.
    FeedInput(*player, state, keyboard, {WindowMessage::kChar, u' ', 0});
    EXPECT_TRUE(state.IsKeyDown(100));
    FeedInput(*player, state, keyboard, {WindowMessage::kKeyUp, 0x20, 0});
    EXPECT_FALSE(state.IsKeyDown(100));
    // Keys without an engine code change nothing.
    FeedInput(*player, state, keyboard, {WindowMessage::kKeyDown, 0x5B, 0});
    EXPECT_FALSE(state.IsKeyDown(-1));
}
} // namespace
