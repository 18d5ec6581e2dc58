#pragma once
// One window message as the control's window receives it: the input the
// player is fed is built from these, whatever window system made them.
#include <cstdint>

struct WindowMessage {
    static constexpr uint32_t kKeyDown = 0x100;
    static constexpr uint32_t kKeyUp = 0x101;
    static constexpr uint32_t kChar = 0x102;
    static constexpr uint32_t kMouseMove = 0x200;
    static constexpr uint32_t kLeftButtonDown = 0x201;
    static constexpr uint32_t kLeftButtonUp = 0x202;
    static constexpr uint32_t kLeftButtonDoubleClick = 0x203;
    static constexpr uint32_t kCaptureChanged = 0x215;
    static constexpr uint32_t kMouseLeave = 0x2A3;

    // Mouse messages: the client point packed as two unsigned 16-bit halves.
    static intptr_t PackPoint(int32_t x, int32_t y)
    {
        return static_cast<intptr_t>((static_cast<uint32_t>(y) & 0xFFFFu) << 16 | (static_cast<uint32_t>(x) & 0xFFFFu));
    }

    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};
