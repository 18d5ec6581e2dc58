#pragma once
// The names scripts give the keys, with their engine key codes: the digits
// and letters keep their character codes, the other keys follow from 91.
#include <cstddef>
#include <cstdint>

struct KeyNameRow {
    const char16_t* name;
    int32_t code;
};

namespace KeyNameTable {
inline constexpr size_t kRowCount = 119;
// The rows in code order.
const KeyNameRow* Rows();
// The row of the code, or null.
const KeyNameRow* FindByCode(int32_t code);
} // namespace KeyNameTable
