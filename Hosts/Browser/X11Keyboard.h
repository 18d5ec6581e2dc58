#pragma once
// The keyboard as the host's window sees it: GDK's key events on X (the
// key's hardware code, its key symbol and the X modifier mask) as virtual
// keys and characters, and the state of the key event being delivered.
#include "Client/Control/ControlInputRecords.h"

#include <cstdint>
#include <vector>

class X11Keyboard : public KeyboardState {
public:
    // One key event: the key's unshifted symbol, its virtual key (0 for
    // none), its key data and the character it types (0 for none).
    struct Stroke {
        unsigned long symbol = 0;
        uint32_t virtualKey = 0;
        intptr_t keyData = 0;
        char16_t character = 0;
    };

    // The virtual key of an unshifted key symbol; 0 for none.
    static uint32_t VirtualKeyOfSymbol(unsigned long keySymbol);
    // The key data of a key's message: for a modifier's key, the scan code
    // and extended flag that tell which of its two keys it is; 0 for others.
    static intptr_t KeyDataOfSymbol(unsigned long keySymbol);
    // The character the key symbol types under the modifiers, Control
    // making the control characters; 0 for none.
    static char16_t CharacterOfSymbol(unsigned long keySymbol, unsigned int modifierMask);
    // A key event as GDK gives it. The unshifted symbol is the first of the
    // key's on the display's keyboard, the typed one's when there is none.
    static Stroke StrokeOf(uint16_t hardwareKeycode, unsigned long keySymbol, unsigned int modifierMask);

    // The X modifier mask as the key event leaves it. X gives the mask from
    // before the event: a modifier key's own press does not hold it yet,
    // nor does its release let it go. The release of one of two keys of a
    // modifier (both Shift keys) keeps it while the other is held.
    unsigned int ModifiersAfter(uint16_t hardwareKeycode, uint32_t virtualKey, unsigned int modifierMask,
                                bool pressed);

    // The state of the key event now being delivered: its X modifier mask
    // and the character it types (0 for none).
    void SetEventState(unsigned int modifierMask, char16_t character);

    char16_t CharacterOf(uint32_t virtualKey) override;
    uint32_t VirtualKeyOf(char16_t character) override;
    bool IsDown(uint32_t virtualKey) override;
    bool IsCapsLockOn() override;

private:
    // A modifier key pressed in the window and not yet released.
    struct HeldModifierKey {
        uint16_t hardwareKeycode;
        unsigned int modifierBit;
    };

    unsigned int modifiers_ = 0;
    char16_t character_ = 0;
    std::vector<HeldModifierKey> heldModifierKeys_;
};
