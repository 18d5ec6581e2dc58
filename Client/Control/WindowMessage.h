#pragma once
// One window message as the control's window receives it: what the control
// routes, and the player's input is built from, whatever window system made
// it.
#include <cstdint>

struct WindowMessage {
    // The window's content was lost (exposed): it is to be drawn again.
    static constexpr uint32_t kPaint = 0x0F;
    static constexpr uint32_t kEraseBackground = 0x14;
    static constexpr uint32_t kActivateApp = 0x1C;
    static constexpr uint32_t kSetCursor = 0x20;
    static constexpr uint32_t kDisplayChange = 0x7E;
    static constexpr uint32_t kHitTest = 0x84;
    static constexpr uint32_t kKeyDown = 0x100;
    static constexpr uint32_t kKeyUp = 0x101;
    static constexpr uint32_t kChar = 0x102;
    static constexpr uint32_t kLastKeyMessage = 0x108;
    static constexpr uint32_t kCommand = 0x111;
    static constexpr uint32_t kMouseMove = 0x200;
    static constexpr uint32_t kLeftButtonDown = 0x201;
    static constexpr uint32_t kLeftButtonUp = 0x202;
    static constexpr uint32_t kLeftButtonDoubleClick = 0x203;
    static constexpr uint32_t kRightButtonDown = 0x204;
    static constexpr uint32_t kRightButtonUp = 0x205;
    static constexpr uint32_t kLastMouseMessage = 0x20A;
    static constexpr uint32_t kCaptureChanged = 0x215;
    static constexpr uint32_t kMouseLeave = 0x2A3;
    static constexpr uint32_t kHotKey = 0x312;
    // The control's private messages: the first and the last.
    static constexpr uint32_t kFirstPrivate = 1024;
    static constexpr uint32_t kLastPrivate = 3024;
    static constexpr uint32_t kProgress = 2000;
    static constexpr uint32_t kExternalCommand = 2001;

    // The shell's notice that a window of the thread was activated.
    static constexpr int32_t kShellWindowActivated = 4;
    // WM_SETCURSOR's hit-test code for the client area.
    static constexpr intptr_t kClientHit = 1;

    // Mouse messages: the client point packed as two 16-bit halves.
    static intptr_t PackPoint(int32_t x, int32_t y)
    {
        return static_cast<intptr_t>((static_cast<uint32_t>(y) & 0xFFFFu) << 16 | (static_cast<uint32_t>(x) & 0xFFFFu));
    }
    // The halves of a packed point, each signed: a point left of or above
    // the window (on a monitor left of the first one) stays negative.
    static int32_t PointX(intptr_t lParam) { return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFFu); }
    static int32_t PointY(intptr_t lParam) { return static_cast<int16_t>(static_cast<uint32_t>(lParam) >> 16); }

    // Key messages: the key's data holds its scan code (bits 16 to 23) and
    // whether it is an extended key (bit 24), which tell the left and right
    // keys of a modifier apart: the right Shift key has a scan code of its
    // own, the right Control and Alt keys share the left ones' and are
    // extended.
    static constexpr uint32_t kLeftShiftScanCode = 0x2A;
    static constexpr uint32_t kRightShiftScanCode = 0x36;
    static constexpr uint32_t kControlScanCode = 0x1D;
    static constexpr uint32_t kAltScanCode = 0x38;
    static intptr_t PackKeyData(uint32_t scanCode, bool extended)
    {
        return static_cast<intptr_t>((scanCode & 0xFFu) << 16 | (extended ? 1u << 24 : 0u));
    }
    static uint32_t ScanCode(intptr_t lParam) { return static_cast<uint32_t>(lParam) >> 16 & 0xFFu; }
    static bool IsExtendedKey(intptr_t lParam) { return (static_cast<uint32_t>(lParam) >> 24 & 1u) != 0; }

    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};
