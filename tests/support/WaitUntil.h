#pragma once
// Polls until a condition holds, for tests that coordinate real threads. The
// limit is far beyond any healthy run: it only turns a broken build's hang
// into a failure.
#include <chrono>
#include <cstdint>
#include <thread>

// The bound of a test's waits on the player's threads.
constexpr uint32_t kTestWaitBoundMs = 60000;

template <typename Condition>
bool WaitUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTestWaitBoundMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}
