#pragma once
// Frame timing of one control thread. Written by that thread, read by
// others at any moment, so every field is atomic.
#include <atomic>
#include <cstdint>

struct FrameStatistics {
    std::atomic<int32_t> frameStart{0};
    std::atomic<int32_t> frameCount{0};
    std::atomic<int32_t> frameTime{0};
    std::atomic<float> averageFrameTime{0.0f};
    std::atomic<int32_t> frameRate{0};
    std::atomic<float> averageFrameRate{0.0f};

    void Clear() noexcept
    {
        frameStart = 0;
        frameCount = 0;
        frameTime = 0;
        averageFrameTime = 0.0f;
        frameRate = 0;
        averageFrameRate = 0.0f;
    }
};
