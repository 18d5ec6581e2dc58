#pragma once
// One keyboard message as the control hands it to the player.
#include "Core/Event/InputRecord.h"

#include <cstdint>

class KeyInputRecord : public InputRecord {
public:
    static constexpr int32_t kShift = 1;
    static constexpr int32_t kControl = 2;
    static constexpr int32_t kAlt = 3;
    static constexpr int32_t kCapsLock = 4;

    int32_t GetCategory() const override { return kKeyCategory; }
    virtual char16_t GetCharacter() const = 0;
    // The engine key code; -1 when the key is not in the key table.
    virtual int32_t GetKeyCode() const = 0;
    // Non-zero while the modifier is down.
    virtual int32_t GetModifier(int32_t which) const = 0;
};
