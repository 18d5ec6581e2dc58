#pragma once
// The control's input records, built from its window's messages: key
// messages with the keyboard's state, mouse messages with the point they
// carry.
#include "Core/Event/KeyInputRecord.h"
#include "Core/Event/MouseInputRecord.h"
#include "Client/Control/WindowMessage.h"

#include <cstdint>
#include <variant>

// What the window system tells of the keyboard at the message; the page
// that delivers the messages supplies it.
class KeyboardState {
public:
    // The one character the key gives with the current state; 0 for none.
    virtual char16_t CharacterOf(uint32_t virtualKey) = 0;
    // The virtual key that types the character; 0 when none does.
    virtual uint32_t VirtualKeyOf(char16_t character) = 0;
    virtual bool IsDown(uint32_t virtualKey) = 0;
    virtual bool IsCapsLockOn() = 0;

protected:
    ~KeyboardState() = default;
};

// A keyboard on which nothing is down and no key types anything.
KeyboardState& NoKeyboard();

class MessageKeyRecord : public KeyInputRecord {
public:
    int32_t GetKind() const override { return kind; }
    char16_t GetCharacter() const override { return character; }
    int32_t GetKeyCode() const override { return keyCode; }
    int32_t GetModifier(int32_t which) const override;

    int32_t kind = 0;
    char16_t character = 0;
    uint32_t virtualKey = 0;
    int32_t keyCode = -1;
    int32_t extraModifier = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool capsLock = false;
};

// Built on the stack: the player copies what it needs.
using ControlInputRecord = std::variant<std::monostate, MessageKeyRecord, MouseInputRecord>;

// Empty (monostate) for a message the player is not given.
ControlInputRecord MakeInputRecord(const WindowMessage& message, KeyboardState& keyboard);
// The record's base; null when empty.
const InputRecord* RecordOf(const ControlInputRecord& record);
