#pragma once
// What the host's window last told of the pointer and the keys, read by the
// player's thread when it asks the host for the cursor and the key states.
#include <atomic>
#include <bitset>
#include <cstdint>
#include <mutex>

class HostInputState {
public:
    // Outside every window: the pointer left it.
    static constexpr int32_t kOutside = -1;

    void SetPointer(int32_t x, int32_t y)
    {
        x_ = x;
        y_ = y;
    }
    void GetPointer(int32_t* x, int32_t* y) const
    {
        if (x)
            *x = x_;
        if (y)
            *y = y_;
    }
    // Engine key codes outside 0 to 255 are never down.
    void SetKeyDown(int32_t keyCode, bool down)
    {
        if (keyCode < 0 || keyCode >= kKeyCount)
            return;
        std::lock_guard hold(lock_);
        down_.set(static_cast<size_t>(keyCode), down);
    }
    bool IsKeyDown(int32_t keyCode) const
    {
        if (keyCode < 0 || keyCode >= kKeyCount)
            return false;
        std::lock_guard hold(lock_);
        return down_.test(static_cast<size_t>(keyCode));
    }

private:
    static constexpr int32_t kKeyCount = 256;
    std::atomic<int32_t> x_{kOutside};
    std::atomic<int32_t> y_{kOutside};
    mutable std::mutex lock_;
    std::bitset<kKeyCount> down_;
};
