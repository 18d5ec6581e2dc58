#pragma once
// The window system's virtual keys that have engine key codes: the digits
// and letters keep their values, 83 other keys get 91 to 173 in order.
#include <cstdint>

namespace VirtualKeyTable {
// Virtual keys the host's keyboard translation names.
inline constexpr uint32_t kShift = 0x10;
inline constexpr uint32_t kControl = 0x11;
inline constexpr uint32_t kMenu = 0x12;
inline constexpr uint32_t kCapital = 0x14;
// The left and right keys of the three modifiers.
inline constexpr uint32_t kLeftShift = 0xA0;
inline constexpr uint32_t kRightShift = 0xA1;
inline constexpr uint32_t kLeftControl = 0xA2;
inline constexpr uint32_t kRightControl = 0xA3;
inline constexpr uint32_t kLeftMenu = 0xA4;
inline constexpr uint32_t kRightMenu = 0xA5;

// -1 when the key has no engine code.
int32_t VirtualKeyToKeyCode(uint32_t virtualKey);
int32_t KeyCodeToVirtualKey(int32_t keyCode);
} // namespace VirtualKeyTable
