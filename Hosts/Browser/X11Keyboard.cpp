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
} // namespace

uint32_t X11Keyboard::VirtualKeyOfSymbol(unsigned long keySymbol)
{
    if (keySymbol >= XK_a && keySymbol <= XK_z)
        return static_cast<uint32_t>('A' + (keySymbol - XK_a));
    if (keySymbol >= XK_A && keySymbol <= XK_Z)
        return static_cast<uint32_t>('A' + (keySymbol - XK_A));
    if (keySymbol >= XK_0 && keySymbol <= XK_9)
        return static_cast<uint32_t>('0' + (keySymbol - XK_0));
    if (keySymbol >= XK_KP_0 && keySymbol <= XK_KP_9)
        return static_cast<uint32_t>(0x60 + (keySymbol - XK_KP_0));
    if (keySymbol >= XK_F1 && keySymbol <= XK_F24)
        return static_cast<uint32_t>(0x70 + (keySymbol - XK_F1));
    for (const SymbolKey& key : kSymbolKeys)
        if (key.symbol == keySymbol)
            return key.virtualKey;
    return 0;
}

char16_t X11Keyboard::CharacterOfSymbol(unsigned long keySymbol, unsigned int modifierMask)
{
    const uint32_t character = gdk_keyval_to_unicode(static_cast<guint>(keySymbol));
    // Control with '@' to '~' types the control characters, as on a terminal.
    if ((modifierMask & ControlMask) != 0 && character >= u'@' && character <= u'~')
        return static_cast<char16_t>(character & 0x1Fu);
    return character <= 0xFFFFu ? static_cast<char16_t>(character) : 0;
}

X11Keyboard::Stroke X11Keyboard::StrokeOf(uint16_t hardwareKeycode, unsigned long keySymbol, unsigned int modifierMask)
{
    Stroke stroke;
    stroke.symbol = keySymbol;
    GdkKeymapKey* keys = nullptr;
    guint* symbols = nullptr;
    gint count = 0;
    if (GdkDisplay* display = gdk_display_get_default();
        display && gdk_keymap_get_entries_for_keycode(gdk_keymap_get_for_display(display), hardwareKeycode, &keys,
                                                      &symbols, &count)) {
        if (count > 0 && symbols[0] != GDK_KEY_VoidSymbol)
            stroke.symbol = symbols[0];
        g_free(keys);
        g_free(symbols);
    }
    stroke.virtualKey = VirtualKeyOfSymbol(stroke.symbol);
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
        return modifierMask;
    }
    std::erase_if(heldModifierKeys_,
                  [&](const HeldModifierKey& key) { return key.hardwareKeycode == hardwareKeycode; });
    if (pressed) {
        heldModifierKeys_.push_back({hardwareKeycode, own});
        return modifierMask | own;
    }
    const bool anotherHeld = std::any_of(heldModifierKeys_.begin(), heldModifierKeys_.end(),
                                         [&](const HeldModifierKey& key) { return key.modifierBit == own; });
    return anotherHeld ? modifierMask | own : modifierMask & ~own;
}

void X11Keyboard::SetEventState(unsigned int modifierMask, char16_t character)
{
    modifiers_ = modifierMask;
    character_ = character;
}

char16_t X11Keyboard::CharacterOf(uint32_t) { return character_; }

uint32_t X11Keyboard::VirtualKeyOf(char16_t character)
{
    if (character >= u'a' && character <= u'z')
        return static_cast<uint32_t>('A' + (character - u'a'));
    if ((character >= u'A' && character <= u'Z') || (character >= u'0' && character <= u'9') || character == u' ')
        return character;
    return 0;
}

bool X11Keyboard::IsDown(uint32_t virtualKey)
{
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
