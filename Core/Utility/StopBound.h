#pragma once
// How long a stop or a teardown waits for another thread (the control
// thread, a media worker) before it goes on without it. Waits that can be
// aborted first abort; this bounds the ones that still do not end.
#include <chrono>
#include <cstdint>

constexpr uint32_t kStopBoundMs = 5000;
constexpr std::chrono::milliseconds kStopBound{kStopBoundMs};
