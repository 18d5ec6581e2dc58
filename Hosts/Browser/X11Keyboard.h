#pragma once
// The keyboard as the host's X window sees it: X key symbols as virtual
// keys, and the state of the key event being translated.
#include "_Win32/TuvikClient/ControlInputRecords.h"

#include <cstdint>

class X11Keyboard : public KeyboardState {
public:
    // The virtual key of an unshifted key symbol; 0 for none.
    static uint32_t VirtualKeyOfSymbol(unsigned long keySymbol);

    // The state of the key event now being translated: its X modifier mask
    // and the character it types (0 for none).
    void SetEventState(unsigned int modifierMask, char16_t character);

    char16_t CharacterOf(uint32_t virtualKey) override;
    uint32_t VirtualKeyOf(char16_t character) override;
    bool IsDown(uint32_t virtualKey) override;
    bool IsCapsLockOn() override;

private:
    unsigned int modifiers_ = 0;
    char16_t character_ = 0;
};
