/*
 * Turns GDK's key events on X into virtual keys, key data and characters, and answers keyboard
 * questions from the event last handed to SetEventState. StrokeOf translates one event and touches
 * no member. ModifiersAfter updates the list of held modifier keys and returns the new mask
 * without storing it, so IsDown and IsCapsLockOn see that mask only after it is passed to
 * SetEventState.
 */
#include "Hosts/Browser/X11Keyboard.h"

#include "Client/Control/VirtualKeyTable.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <gdk/gdk.h>

#include <algorithm>
#include <iterator>

namespace {
struct SymbolKey {
    unsigned long symbol;
    uint32_t virtualKey;
};

// Only the keys whose symbols form no run parallel to their virtual keys; VirtualKeyOfSymbol
// computes the others. Punctuation is listed by its unshifted symbol alone (semicolon but not
// colon), so a caller has to unshift the symbol first.
constexpr SymbolKey kSymbolKeys[] = {
    {XK_BackSpace, 0x08},  {XK_Tab, 0x09},         {XK_Clear, 0x0C},       {XK_Return, 0x0D},
    {XK_KP_Enter, 0x0D},   {XK_Shift_L, 0x10},     {XK_Shift_R, 0x10},     {XK_Control_L, 0x11},
    {XK_Control_R, 0x11},  {XK_Alt_L, 0x12},       {XK_Alt_R, 0x12},       {XK_Pause, 0x13},
    {XK_Caps_Lock, 0x14},  {XK_Escape, 0x1B},      {XK_space, 0x20},       {XK_Prior, 0x21},
    {XK_Next, 0x22},       {XK_End, 0x23},         {XK_Home, 0x24},        {XK_Left, 0x25},
    {XK_Up, 0x26},         {XK_Right, 0x27},       {XK_Down, 0x28},        {XK_Select, 0x29},
    {XK_Print, 0x2C},      {XK_Insert, 0x2D},      {XK_Delete, 0x2E},      {XK_Help, 0x2F},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},     {XK_KP_Separator, 0x6C}, {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E}, {XK_KP_Divide, 0x6F},   {XK_Num_Lock, 0x90},    {XK_Scroll_Lock, 0x91},
    {XK_semicolon, 0xBA},  {XK_equal, 0xBB},       {XK_comma, 0xBC},       {XK_minus, 0xBD},
    {XK_period, 0xBE},     {XK_slash, 0xBF},       {XK_grave, 0xC0},       {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC},  {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
};

// The key data that tells a modifier's left key from its right one.
struct ModifierKeyData {
    unsigned long symbol;
    uint32_t scanCode;
    bool extended;
};

// The two Shift keys differ by scan code, the two Control and Alt keys by the extended flag alone.
constexpr ModifierKeyData kModifierKeyData[] = {
    {XK_Shift_L, WindowMessage::kLeftShiftScanCode, false}, {XK_Shift_R, WindowMessage::kRightShiftScanCode, false},
    {XK_Control_L, WindowMessage::kControlScanCode, false}, {XK_Control_R, WindowMessage::kControlScanCode, true},
    {XK_Alt_L, WindowMessage::kAltScanCode, false},         {XK_Alt_R, WindowMessage::kAltScanCode, true},
};

// Null when GDK has no default display; both lookups below then fall back to the symbol they
// already have.
GdkKeymap* DisplayKeymap()
{
    GdkDisplay* display = gdk_display_get_default();
    return display ? gdk_keymap_get_for_display(display) : nullptr;
}

// The first symbol of the key on the display's keyboard (its unshifted
// one); `otherwise` when there is none.
unsigned long UnshiftedSymbolOfKey(GdkKeymap* keymap, guint hardwareKeycode, unsigned long otherwise)
{
    GdkKeymapKey* keys = nullptr;
    guint* symbols = nullptr;
    gint count = 0;
    if (!keymap || !gdk_keymap_get_entries_for_keycode(keymap, hardwareKeycode, &keys, &symbols, &count))
        return otherwise;
    // The first entry can exist and still be void, which counts as no symbol. Both arrays are
    // GDK's allocations and are freed here once read.
    const unsigned long symbol = count > 0 && symbols[0] != GDK_KEY_VoidSymbol ? symbols[0] : otherwise;
    g_free(keys);
    g_free(symbols);
    return symbol;
}

// The unshifted symbol of the key that types the character on the display's
// keyboard, the one needing the fewest modifiers; the character's own
// symbol without a display or such a key.
unsigned long UnshiftedSymbolTyping(char16_t character)
{
    const guint symbol = gdk_unicode_to_keyval(character);
    GdkKeymap* keymap = DisplayKeymap();
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (!keymap || !gdk_keymap_get_entries_for_keyval(keymap, symbol, &keys, &count))
        return symbol;
    // The group is compared before the level: a shifted symbol in group 0 wins over an unshifted
    // one in group 1. On a US keyboard '!' is found at level 1 of the key whose first symbol is
    // '1', so the result is XK_1.
    const GdkKeymapKey* fewest = std::min_element(keys, keys + count, [](const GdkKeymapKey& a, const GdkKeymapKey& b) {
        return a.group != b.group ? a.group < b.group : a.level < b.level;
    });
    // With no entries min_element returns the end pointer, so the count is tested before fewest is
    // read.
    const unsigned long unshifted = count > 0 ? UnshiftedSymbolOfKey(keymap, fewest->keycode, symbol) : symbol;
    g_free(keys);
    return unshifted;
}
} // namespace

uint32_t X11Keyboard::VirtualKeyOfSymbol(unsigned long keySymbol)
{
    // Both cases of a letter give one virtual key: XK_b and XK_B are both 'A' + 1 = 0x42.
    if (keySymbol >= XK_a && keySymbol <= XK_z)
        return static_cast<uint32_t>('A' + (keySymbol - XK_a));
    if (keySymbol >= XK_A && keySymbol <= XK_Z)
        return static_cast<uint32_t>('A' + (keySymbol - XK_A));
    if (keySymbol >= XK_0 && keySymbol <= XK_9)
        return static_cast<uint32_t>('0' + (keySymbol - XK_0));
    // Keypad digits keep virtual keys apart from the top row's: XK_KP_7 gives 0x67, XK_7 gives
    // 0x37.
    if (keySymbol >= XK_KP_0 && keySymbol <= XK_KP_9)
        return static_cast<uint32_t>(0x60 + (keySymbol - XK_KP_0));
    // The function keys are consecutive on both sides: XK_F5 gives 0x70 + 4 = 0x74.
    if (keySymbol >= XK_F1 && keySymbol <= XK_F24)
        return static_cast<uint32_t>(0x70 + (keySymbol - XK_F1));
    for (const SymbolKey& key : kSymbolKeys)
        if (key.symbol == keySymbol)
            return key.virtualKey;
    return 0;
}

intptr_t X11Keyboard::KeyDataOfSymbol(unsigned long keySymbol)
{
    for (const ModifierKeyData& key : kModifierKeyData)
        if (key.symbol == keySymbol)
            return WindowMessage::PackKeyData(key.scanCode, key.extended);
    return 0;
}

char16_t X11Keyboard::CharacterOfSymbol(unsigned long keySymbol, unsigned int modifierMask)
{
    // A symbol that types nothing, such as an arrow key's, gives 0 here. With Control, 'c' (0x63)
    // and 'C' (0x43) both become 0x03.
    const uint32_t character = gdk_keyval_to_unicode(static_cast<guint>(keySymbol));
    // Control with '@' to '~' types the control characters, as on a terminal.
    if ((modifierMask & ControlMask) != 0 && character >= u'@' && character <= u'~')
        return static_cast<char16_t>(character & 0x1Fu);
    // A character above 0xFFFF does not fit one char16_t and is dropped, not cut to a different
    // character.
    return character <= 0xFFFFu ? static_cast<char16_t>(character) : 0;
}

X11Keyboard::Stroke X11Keyboard::StrokeOf(uint16_t hardwareKeycode, unsigned long keySymbol, unsigned int modifierMask)
{
    Stroke stroke;
    // The key is named by its unshifted symbol, but the character comes from the typed one. Shift
    // with the US '1' key arrives as XK_exclam: the virtual key is 0x31 and the character '!'.
    stroke.symbol = UnshiftedSymbolOfKey(DisplayKeymap(), hardwareKeycode, keySymbol);
    stroke.virtualKey = VirtualKeyOfSymbol(stroke.symbol);
    stroke.keyData = KeyDataOfSymbol(stroke.symbol);
    stroke.character = CharacterOfSymbol(keySymbol, modifierMask);
    return stroke;
}

unsigned int X11Keyboard::ModifiersAfter(uint16_t hardwareKeycode, uint32_t virtualKey, unsigned int modifierMask,
                                         bool pressed)
{
    unsigned int own = 0;
    switch (virtualKey) {
    case VirtualKeyTable::kShift:
        own = ShiftMask;
        break;
    case VirtualKeyTable::kControl:
        own = ControlMask;
        break;
    case VirtualKeyTable::kMenu:
        own = Mod1Mask;
        break;
    default:
        // Other keys leave the mask as it came and are not recorded as held.
        return modifierMask;
    }
    // The key's old entry goes on press as well as on release, so a repeated press leaves one
    // entry for each hardware key.
    std::erase_if(heldModifierKeys_,
                  [&](const HeldModifierKey& key) { return key.hardwareKeycode == hardwareKeycode; });
    if (pressed) {
        heldModifierKeys_.push_back({hardwareKeycode, own});
        return modifierMask | own;
    }
    // With both Shift keys down, the first release finds the other's entry and keeps ShiftMask;
    // the second finds none and clears it.
    const bool anotherHeld = std::any_of(heldModifierKeys_.begin(), heldModifierKeys_.end(),
                                         [&](const HeldModifierKey& key) { return key.modifierBit == own; });
    return anotherHeld ? modifierMask | own : modifierMask & ~own;
}

void X11Keyboard::SetEventState(unsigned int modifierMask, char16_t character)
{
    modifiers_ = modifierMask;
    character_ = character;
}

// The argument plays no part: the answer is the character of the event being delivered.
char16_t X11Keyboard::CharacterOf(uint32_t) { return character_; }

uint32_t X11Keyboard::VirtualKeyOf(char16_t character)
{
    // These have to be taken out before the 0x40 shift below, which would turn Backspace (0x08)
    // into 'H'. Control-C (0x03) does take that path: it becomes 0x43, 'C', and is returned as its
    // own virtual key.
    switch (character) {
    case 0:
        return 0;
    // The control characters that keys of their own type (Backspace, Tab,
    // Enter, Escape), whose virtual keys have the characters' values.
    case u'\b':
    case u'\t':
    case u'\r':
    case 0x1B:
        return character;
    default:
        break;
    }
    // Control with the key of '@' to '_' types the others.
    if (character < 0x20)
        character = static_cast<char16_t>(character + 0x40);
    if (character >= u'A' && character <= u'Z')
        return character;
    return VirtualKeyOfSymbol(UnshiftedSymbolTyping(character));
}

bool X11Keyboard::IsDown(uint32_t virtualKey)
{
    // Only these three can be read from the modifier mask, Alt being Mod1; any other key is
    // reported as up.
    switch (virtualKey) {
    case VirtualKeyTable::kShift:
        return (modifiers_ & ShiftMask) != 0;
    case VirtualKeyTable::kControl:
        return (modifiers_ & ControlMask) != 0;
    case VirtualKeyTable::kMenu:
        return (modifiers_ & Mod1Mask) != 0;
    default:
        return false;
    }
}

bool X11Keyboard::IsCapsLockOn() { return (modifiers_ & LockMask) != 0; }
