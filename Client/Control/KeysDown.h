#pragma once
// Which keys of the control's window are down, as its key messages told:
// written by the UI thread, read by the thread that runs scripts. A
// modifier's messages name the modifier and tell its left or right key by
// their key data; the modifier is down while either of its keys is.
#include <array>
#include <atomic>
#include <cstdint>

class KeysDown {
public:
    // A key message: its virtual key and its key data.
    void Set(uint32_t virtualKey, intptr_t keyData, bool down);
    bool IsDown(uint32_t virtualKey) const;
    // The window lost the keyboard: no key is down for it any more.
    void Clear();

private:
    void SetBit(uint32_t key, bool down);
    bool IsBitSet(uint32_t key) const;

    std::array<std::atomic<uint64_t>, 4> bits_{};
};
