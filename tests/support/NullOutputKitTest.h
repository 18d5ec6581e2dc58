#pragma once
// The fixture of the sound kit's tests: the kit on its null output, sounds
// served from memory, and every stream a test opens closed after it.
#include "Platform/SoundKit/SoundKit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class NullOutputKitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The bytes opened as a stream; failing to open fails the test.
    SoundKit::Stream* OpenBytes(std::vector<uint8_t> bytes, uint32_t mode = SoundKit::kLoopOff);
    // A stream the test opened itself, closed with the others.
    void Keep(SoundKit::Stream* stream) { opened_.push_back(stream); }
    // Forgets the streams the test closed itself.
    void ForgetAll() { opened_.clear(); }
    // An end callback that counts into a std::atomic<int>.
    static void CountEnd(SoundKit::Stream* stream, void* count);

private:
    std::vector<SoundKit::Stream*> opened_;
};
