/*
 * Turns window messages into the input records handed to the engine. A key message is combined
 * with a keyboard object, which supplies the character and the held modifiers, and with
 * VirtualKeyTable, which supplies the engine's key code; a mouse message yields its kind and the
 * point packed into it. The result is a variant, and RecordOf gives a null pointer when the
 * message made no record. The tests set the keyboard's state first, because it is read while the
 * record is made.
 */
#include "Client/Control/ControlInputRecords.h"

#include "Client/Control/VirtualKeyTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The keyboard as a test sets it: held virtual keys and the character the
// next key gives.
class SetKeyboard : public KeyboardState {
public:
    // Gives the same character for whatever key is asked about, so a test must set it before
    // making each record.
    char16_t CharacterOf(uint32_t) override { return character; }
    // Sets a bit above the low byte on purpose: 0x141 cut to its low byte is 0x41, the key 'A'.
    // Used whole, it would not match that key.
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
    // Digits and letters keep their own values. Later keys are numbered in runs: 0x70 is 131, so
    // 0x7C, twelve further on, is 143 and 0x87 is 154.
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
    // The smallest 32-bit integer, written as a subtraction because its positive counterpart does
    // not fit an int. A lookup that used it as an index unchecked would read far outside a table.
    EXPECT_EQ(VirtualKeyTable::KeyCodeToVirtualKey(-2147483647 - 1), -1);
    // Going there and back over the whole run shows that each code has a key of its own: two codes
    // sharing a key could not both come back.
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
    const ControlInputRecord down = MakeInputRecord({WindowMessage::kKeyDown, 'A', 0}, keyboard);
    ASSERT_TRUE(std::holds_alternative<MessageKeyRecord>(down));
    const KeyInputRecord& key = std::get<MessageKeyRecord>(down);
    EXPECT_EQ(key.GetKind(), InputRecord::kKeyDown);
    EXPECT_EQ(key.GetCategory(), InputRecord::kKeyCategory);
    EXPECT_EQ(key.GetCharacter(), u'A');
    EXPECT_EQ(key.GetKeyCode(), 65);
    EXPECT_EQ(key.GetModifier(KeyInputRecord::kShift), 1);
    EXPECT_EQ(key.GetModifier(KeyInputRecord::kControl), 0);
    EXPECT_EQ(key.GetModifier(5), 0);
    EXPECT_EQ(key.GetModifier(6), 0);

    // A character message carries the character and not the key, so the key is found backwards:
    // 'A' gives 0x141, its low byte 0x41, and the table 65.
    const ControlInputRecord character = MakeInputRecord({WindowMessage::kChar, u'A', 0}, keyboard);
    const KeyInputRecord& typed = std::get<MessageKeyRecord>(character);
    EXPECT_EQ(typed.GetKind(), InputRecord::kCharacter);
    EXPECT_EQ(typed.GetCharacter(), u'A');
    // Only the low byte of the typing key counts.
    EXPECT_EQ(typed.GetKeyCode(), 65);

    // A new set replaces the old one, so Shift is no longer held and must read 0 in the next
    // record.
    keyboard.held = {VirtualKeyTable::kControl, VirtualKeyTable::kMenu};
    keyboard.capsLock = true;
    keyboard.character = 0;
    const ControlInputRecord up = MakeInputRecord({WindowMessage::kKeyUp, 0x7C, 0}, keyboard);
    const KeyInputRecord& f13 = std::get<MessageKeyRecord>(up);
    EXPECT_EQ(f13.GetKind(), InputRecord::kKeyUp);
    EXPECT_EQ(f13.GetKeyCode(), 143);
    EXPECT_EQ(f13.GetCharacter(), 0);
    EXPECT_EQ(f13.GetModifier(KeyInputRecord::kShift), 0);
    EXPECT_EQ(f13.GetModifier(KeyInputRecord::kControl), 1);
    EXPECT_EQ(f13.GetModifier(KeyInputRecord::kAlt), 1);
    EXPECT_EQ(f13.GetModifier(KeyInputRecord::kCapsLock), 1);
    const ControlInputRecord windows = MakeInputRecord({WindowMessage::kKeyDown, 0x5B, 0}, keyboard);
    // A key the engine has no code for still makes a record, with -1 as its key code.
    EXPECT_EQ(std::get<MessageKeyRecord>(windows).GetKeyCode(), -1);
    // Without the page's keyboard nothing is held and no key types.
    const ControlInputRecord bare = MakeInputRecord({WindowMessage::kKeyDown, 'A', 0}, NoKeyboard());
    EXPECT_EQ(std::get<MessageKeyRecord>(bare).GetCharacter(), 0);
    EXPECT_EQ(std::get<MessageKeyRecord>(bare).GetModifier(KeyInputRecord::kShift), 0);
}

TEST(InputRecordsTest, MouseMessagesBecomeMouseRecordsAtTheirSignedPoint)
{
    struct Case {
        uint32_t message;
        int32_t kind;
    };
    // A kind of 0 marks messages that must make no record. Losing the capture or the mouse leaving
    // the window counts as releasing the left button, so a press whose release goes elsewhere
    // still gets its end.
    const Case cases[] = {
        {WindowMessage::kMouseMove, InputRecord::kMouseMove},
        {WindowMessage::kLeftButtonDown, InputRecord::kLeftButtonDown},
        {WindowMessage::kLeftButtonUp, InputRecord::kLeftButtonUp},
        {WindowMessage::kCaptureChanged, InputRecord::kLeftButtonUp},
        {WindowMessage::kMouseLeave, InputRecord::kLeftButtonUp},
        {WindowMessage::kLeftButtonDoubleClick, InputRecord::kLeftDoubleClick},
        {WindowMessage::kRightButtonDown, 0},
        {0x20A, 0}, // the wheel
        {0x0F, 0},
    };
    // Both coordinates are packed into 16-bit halves and must be widened with their sign: -1
    // travels as 0xFFFF and has to come back as -1, not 65535.
    struct Point {
        int32_t x;
        int32_t y;
    };
    // Left of and above the window (a monitor left of the first one), and
    // the far ends of the 16-bit halves.
    const Point points[] = {{-1, 300}, {40, -2}, {32767, -32768}, {0, 0}};
    SetKeyboard keyboard;
    for (const Case& c : cases) {
        for (const Point& point : points) {
            const ControlInputRecord record =
                MakeInputRecord({c.message, 0, WindowMessage::PackPoint(point.x, point.y)}, keyboard);
            if (c.kind == 0) {
                EXPECT_EQ(RecordOf(record), nullptr) << c.message;
                continue;
            }
            ASSERT_TRUE(std::holds_alternative<MouseInputRecord>(record)) << c.message;
            const MouseInputRecord& mouse = std::get<MouseInputRecord>(record);
            // The pointer leads into the variant itself and not to a copy, so it is good only as
            // long as the record lives unchanged.
            EXPECT_EQ(RecordOf(record), &mouse);
            EXPECT_EQ(mouse.GetCategory(), InputRecord::kMouseCategory);
            EXPECT_EQ(mouse.GetKind(), c.kind) << c.message;
            EXPECT_EQ(mouse.GetX(), point.x) << c.message;
            EXPECT_EQ(mouse.GetY(), point.y) << c.message;
        }
    }
}

} // namespace
