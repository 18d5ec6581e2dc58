#pragma once
// One window message as the control hands it to the player: a key record or
// a mouse record, told apart by category and kind.
#include <cstdint>

class InputRecord {
public:
    static constexpr int32_t kKeyCategory = 0x1000000;
    static constexpr int32_t kMouseCategory = 0x2000000;

    static constexpr int32_t kKeyDown = 0x1000001;
    static constexpr int32_t kKeyUp = 0x1000002;
    static constexpr int32_t kCharacter = 0x1000003;
    static constexpr int32_t kMouseMove = 0x2000004;
    static constexpr int32_t kLeftButtonDown = 0x2000005;
    // Also sent when the capture is lost and when the mouse leaves.
    static constexpr int32_t kLeftButtonUp = 0x2000006;
    static constexpr int32_t kLeftDoubleClick = 0x2000007;

    virtual ~InputRecord() = default;
    virtual int32_t GetCategory() const = 0;
    virtual int32_t GetKind() const = 0;
};
