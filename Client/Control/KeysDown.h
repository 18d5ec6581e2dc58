#pragma once
// Which keys of the control's window are down, as its key messages told:
// written by the UI thread, read by the thread that runs scripts.
#include <array>
#include <atomic>
#include <cstdint>

class KeysDown {
public:
    void Set(uint32_t virtualKey, bool down);
    bool IsDown(uint32_t virtualKey) const;
    // The window lost the keyboard: no key is down for it any more.
    void Clear();

private:
    std::array<std::atomic<uint64_t>, 4> bits_{};
};
