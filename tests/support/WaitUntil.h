#pragma once
// Polls until a condition holds, for tests that coordinate real threads. The
// limit is far beyond any healthy run: it only turns a broken build's hang
// into a failure.
#include <chrono>
#include <thread>

template <typename Condition>
bool WaitUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return true;
}
