#pragma once
// What the sound kit's null output mixed, read by the sound tests: the kit
// started on the null output, sounds served from memory through its file
// callbacks, and the mix advanced and measured.
#include "Platform/SoundKit/SoundKit.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t kTestMixRate = 44100;

// Frames of interleaved stereo as the null output mixed them.
struct MixedFrames {
    std::vector<float> samples;

    size_t Frames() const { return samples.size() / 2; }
    float Left(size_t frame) const { return samples.at(2 * frame); }
    float Right(size_t frame) const { return samples.at(2 * frame + 1); }
    // Over frames [from, to) of one side (0 left, 1 right).
    double Rms(int side, size_t from, size_t to) const;
    double Peak(int side, size_t from, size_t to) const;
    // The first frame from `from` on where both sides are silent; Frames()
    // when there is none.
    size_t FirstSilentFrame(size_t from = 0) const;
};

// Advances the null output by that many frames.
MixedFrames MixFrames(size_t frames);

// Restarts the kit on the null output (TUVIK_AUDIO=null as well), stepped
// by hand, at the test rate, with full master volume.
void StartKitOnNullOutput();

// In-memory files the kit opens by name through its file callbacks.
class MemoryKitFiles {
public:
    // Installs the callbacks (replacing any).
    static void Install();
    // A file whose name is the returned pointer. With failAfter, reads at
    // or past that offset deliver nothing (as a failing medium would) while
    // the size still counts every byte.
    static const void* Add(std::vector<uint8_t> bytes, size_t failAfter = SIZE_MAX);
    static void Clear();
};
