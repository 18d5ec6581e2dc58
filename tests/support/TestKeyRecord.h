#pragma once
// A key record as a host makes one, with the fields a test chooses.
#include "Core/Event/KeyInputRecord.h"

#include <cstdint>

struct TestKeyRecord : KeyInputRecord {
    TestKeyRecord(int32_t kind, char16_t character, int32_t code, bool shift)
        : kind(kind), character(character), code(code), shift(shift)
    {
    }
    int32_t GetKind() const override { return kind; }
    char16_t GetCharacter() const override { return character; }
    int32_t GetKeyCode() const override { return code; }
    int32_t GetModifier(int32_t which) const override { return which == kShift && shift ? 1 : 0; }
    int32_t kind;
    char16_t character;
    int32_t code;
    bool shift;
};
