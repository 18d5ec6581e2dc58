/*
 * Checks how X key symbols, virtual keys, typed characters and modifier state are turned into one
 * another, and how a host window reports the key strokes it gets. The first four tests use static
 * functions or a keyboard filled by hand, so they run without a display. The fifth asks the X
 * server for its key codes, and the last sends keys to an open window and reads them back in order
 * through NextKeyRecord; both are skipped without a DISPLAY. The values expected for punctuation
 * assume a US-like layout.
 */
#include "Hosts/Browser/X11Keyboard.h"

#include "Platform/Gui/GtkSession.h"
#include "Client/Control/KeysDown.h"
#include "Client/Control/VirtualKeyTable.h"
#include "Hosts/Browser/HostWindow.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/X11InputSender.h"

// Before the X headers: X.h defines None, a name gtest uses.
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <utility>
#include <variant>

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
    // Zero stands for no virtual key; VirtualKeyOf gives the same zero below for a character that
    // no key types.
    EXPECT_EQ(X11Keyboard::VirtualKeyOfSymbol(XK_Super_L), 0u);
    X11Keyboard keyboard;
    // Shift and Caps Lock are separate bits of the X state mask, so both must show on their own,
    // while the absent ControlMask leaves control up.
    keyboard.SetEventState(ShiftMask | LockMask, u'Q');
    EXPECT_TRUE(keyboard.IsDown(VirtualKeyTable::kShift));
    EXPECT_FALSE(keyboard.IsDown(VirtualKeyTable::kControl));
    EXPECT_TRUE(keyboard.IsCapsLockOn());
    EXPECT_EQ(keyboard.CharacterOf('Q'), u'Q');
    EXPECT_EQ(keyboard.VirtualKeyOf(u'q'), 'Q');
    EXPECT_EQ(keyboard.VirtualKeyOf(u'\u4E00'), 0u);
}

// The character record's virtual key is that of the key that types the
// character: Control with a letter types the control characters, Backspace,
// Tab, Enter and Escape type theirs.
TEST(X11KeyboardTest, AControlCharacterIsTypedByControlWithItsLetterOrByAKeyOfItsOwn)
{
    X11Keyboard keyboard;
    struct Case {
        char16_t character;
        uint32_t virtualKey;
    };
    // A control character is its letter's code less 0x40: 'Z' is 0x5A, so 0x1A is Control with Z,
    // and ']' is 0x5D, so 0x1D is the key 0xDD. By the same sum 0x08, 0x09, 0x0D and 0x1B would be
    // Control with H, I, M and '[', but the keys that type them directly win. Zero is no character
    // and gets no key.
    const Case cases[] = {
        {0x01, 'A'}, {0x03, 'C'}, {0x1A, 'Z'}, {0x1D, 0xDD}, {u'\b', 0x08}, {u'\t', 0x09}, {u'\r', 0x0D},
        {0x1B, 0x1B}, {0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyboard.VirtualKeyOf(c.character), c.virtualKey) << int(c.character);
}

// The key data of a modifier's key tells the control which of its two keys
// it is; the modifier is down while either is.
TEST(X11KeyboardTest, TheKeyDataOfAModifiersKeyNamesItsSide)
{
    struct Case {
        unsigned long symbol;
        uint32_t modifier;
        uint32_t side;
        uint32_t otherSide;
    };
    using namespace VirtualKeyTable;
    const Case cases[] = {
        {XK_Shift_L, kShift, kLeftShift, kRightShift},       {XK_Shift_R, kShift, kRightShift, kLeftShift},
        {XK_Control_L, kControl, kLeftControl, kRightControl}, {XK_Control_R, kControl, kRightControl, kLeftControl},
        {XK_Alt_L, kMenu, kLeftMenu, kRightMenu},            {XK_Alt_R, kMenu, kRightMenu, kLeftMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        // A new KeysDown for each case, since nothing releases the key: a side left down by the
        // previous case would break the check of otherSide.
        KeysDown keys;
        ASSERT_EQ(X11Keyboard::VirtualKeyOfSymbol(c.symbol), c.modifier);
        keys.Set(c.modifier, X11Keyboard::KeyDataOfSymbol(c.symbol), true);
        EXPECT_TRUE(keys.IsDown(c.side));
        EXPECT_TRUE(keys.IsDown(c.modifier));
        EXPECT_FALSE(keys.IsDown(c.otherSide));
    }
    EXPECT_EQ(X11Keyboard::KeyDataOfSymbol(XK_a), 0);
}

TEST(X11KeyboardTest, KeySymbolsTypeTheirCharactersControlTheControlCharacters)
{
    struct Case {
        unsigned long symbol;
        unsigned int modifiers;
        char16_t character;
    };
    // Control keeps the low five bits of a letter or bracket, so 'a' (0x61) becomes 0x01 and '['
    // (0x5B) becomes 0x1B, but the digit 7 keeps its character. Left and F1 type nothing, which is
    // told as 0.
    const Case cases[] = {
        {XK_a, 0, u'a'},          {XK_A, ShiftMask, u'A'},   {XK_a, ControlMask, 0x01},
        {XK_bracketleft, ControlMask, 0x1B}, {XK_7, ControlMask, u'7'}, {XK_Return, 0, u'\r'},
        {XK_BackSpace, 0, 0x08},  {XK_Left, 0, 0},           {XK_F1, 0, 0},
        {XK_eacute, 0, 0xE9},     {XK_EuroSign, 0, 0x20AC},
    };
    for (const Case& c : cases)
        EXPECT_EQ(X11Keyboard::CharacterOfSymbol(c.symbol, c.modifiers), c.character) << c.symbol;
}

// A shifted key is known by its unshifted symbol, and types the shifted one.
TEST(X11KeyboardTest, AKeyEventIsItsKeysUnshiftedSymbolAndTypesWhatItsSymbolSays)
{
    // DISPLAY is checked besides GTK because GTK can also run on Wayland, where
    // GDK_DISPLAY_XDISPLAY has no X display to give.
    if (!std::getenv("DISPLAY") || !EnsureGtk())
        GTEST_SKIP() << "no DISPLAY: the keyboard's keys are the X server's";
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    struct Case {
        unsigned long unshifted;
        unsigned long typed;
        unsigned int modifiers;
        uint32_t virtualKey;
        char16_t character;
    };
    const Case cases[] = {
        {XK_a, XK_A, ShiftMask, 'A', u'A'},
        {XK_1, XK_exclam, ShiftMask, '1', u'!'},
        {XK_slash, XK_slash, 0, 0xBF, u'/'},
        {XK_Escape, XK_Escape, 0, 0x1B, 0x1B},
    };
    for (const Case& c : cases) {
        // The server finds a key by its shifted symbol too, so XK_exclam leads to the key of XK_1,
        // and the stroke must come back as XK_1 with the character '!'. Zero means that the layout
        // has no such key, and the test stops there.
        const KeyCode code = XKeysymToKeycode(display, c.typed);
        ASSERT_NE(code, 0) << c.typed;
        const X11Keyboard::Stroke stroke = X11Keyboard::StrokeOf(code, c.typed, c.modifiers);
        EXPECT_EQ(stroke.symbol, c.unshifted) << c.typed;
        EXPECT_EQ(stroke.virtualKey, c.virtualKey) << c.typed;
        EXPECT_EQ(stroke.character, c.character) << c.typed;
    }
    // A character record's key is the one that types it, shifted or not.
    X11Keyboard keyboard;
    // 0x1E is '^' (0x5E) less 0x40, and '^' is the shifted 6, so its key is '6'.
    const std::pair<char16_t, uint32_t> typed[] = {{u'%', '5'}, {u'!', '1'}, {u'?', 0xBF}, {u'_', 0xBD}, {0x1E, '6'}};
    for (const auto& [character, virtualKey] : typed)
        EXPECT_EQ(keyboard.VirtualKeyOf(character), virtualKey) << int(character);
}

// The window's next key message as the control's record; none within the
// bound.
std::optional<MessageKeyRecord> NextKeyRecord(HostWindow& window)
{
    // One deadline covers the whole search: other events and messages are taken off the window and
    // dropped without extending it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTestWaitBoundMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (window.Next(100) != HostWindow::Event::Input)
            continue;
        const uint32_t message = window.Message().message;
        if (message != WindowMessage::kKeyDown && message != WindowMessage::kKeyUp)
            continue;
        const ControlInputRecord record = MakeInputRecord(window.Message(), window.Keyboard());
        if (const auto* key = std::get_if<MessageKeyRecord>(&record))
            return *key;
    }
    return std::nullopt;
}

// X tells a key event's modifiers as they were before it: the host's
// window makes a modifier key's own press hold its modifier, and its
// release let go of it, as the key leaves them.
TEST(X11KeyboardTest, AModifierKeysOwnPressHoldsItsModifierAndItsReleaseLetsGoOfIt)
{
    if (!std::getenv("DISPLAY") || !EnsureGtk())
        GTEST_SKIP() << "no DISPLAY: the keys go through the X server";
    HostWindow window;
    ASSERT_TRUE(window.Open(160, 120, "modifier keys"));
    X11InputSender sender(reinterpret_cast<uintptr_t>(window.Handle()));
    ASSERT_TRUE(sender.IsOpen());
    sender.Focus(true);
    struct Case {
        unsigned long symbol;
        uint32_t virtualKey;
        int32_t modifier;
    };
    const Case cases[] = {
        {XK_Shift_L, VirtualKeyTable::kShift, KeyInputRecord::kShift},
        {XK_Control_L, VirtualKeyTable::kControl, KeyInputRecord::kControl},
        {XK_Alt_L, VirtualKeyTable::kMenu, KeyInputRecord::kAlt},
        {XK_Shift_R, VirtualKeyTable::kShift, KeyInputRecord::kShift},
    };
    const int32_t modifiers[] = {KeyInputRecord::kShift, KeyInputRecord::kControl, KeyInputRecord::kAlt};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        // The release is sent within the same case, so the next modifier starts with none held.
        for (const bool press : {true, false}) {
            SCOPED_TRACE(press ? "down" : "up");
            sender.Key(c.symbol, 0, press);
            const std::optional<MessageKeyRecord> record = NextKeyRecord(window);
            ASSERT_TRUE(record) << "no key message";
            EXPECT_EQ(record->kind, press ? InputRecord::kKeyDown : InputRecord::kKeyUp);
            EXPECT_EQ(record->virtualKey, c.virtualKey);
            // The other modifiers are checked too, so a press that sets a wrong one fails: after
            // Control goes down, control reads 1 while shift and alt read 0, and after it goes up
            // the three read 0.
            for (const int32_t which : modifiers)
                EXPECT_EQ(record->GetModifier(which), press && which == c.modifier ? 1 : 0) << which;
        }
    }

    // Two keys of one modifier: letting go of either keeps it while the
    // other is held.
    struct Stroke {
        unsigned long symbol;
        bool press;
        int32_t shiftAfter;
    };
    // The two rows let go in opposite orders. After the third stroke the left key is up but the
    // right is still down, so shift must stay 1; clearing the modifier at the first release would
    // give 0 there.
    const Stroke bothShifts[] = {
        {XK_Shift_L, true, 1}, {XK_Shift_R, true, 1}, {XK_Shift_L, false, 1}, {XK_Shift_R, false, 0},
        {XK_Shift_R, true, 1}, {XK_Shift_L, true, 1}, {XK_Shift_R, false, 1}, {XK_Shift_L, false, 0},
    };
    for (const Stroke& stroke : bothShifts) {
        SCOPED_TRACE(stroke.symbol);
        SCOPED_TRACE(stroke.press ? "down" : "up");
        sender.Key(stroke.symbol, 0, stroke.press);
        const std::optional<MessageKeyRecord> record = NextKeyRecord(window);
        ASSERT_TRUE(record) << "no key message";
        EXPECT_EQ(record->GetModifier(KeyInputRecord::kShift), stroke.shiftAfter);
    }
}

} // namespace
