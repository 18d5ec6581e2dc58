#pragma once
// A player that keeps what its host asks of it: the input records it is
// given (copied, as the real player copies what it needs), and its plays
// and pauses. Everything else answers as a player without a presentation.
#include "tests/support/IdlePlayer.h"

#include <cstdint>
#include <vector>

class InputRecordingPlayer final : public IdlePlayer {
public:
    struct Input {
        int32_t kind = 0;
        int32_t keyCode = 0;
        char16_t character = 0;
        int32_t shift = 0;
        int32_t x = 0;
        int32_t y = 0;
    };

    std::vector<Input> inputs;
    int32_t plays = 0;
    int32_t pauses = 0;
    // Whether Play or Pause came last.
    bool playing = false;
    // ProcessInput's answer, and whether it raises instead.
    bool inputAnswer = false;
    bool inputRaises = false;

    bool ProcessInput(const InputRecord* record) override;
    int32_t GetState() override { return playing ? kStatePresenting : kStatePaused; }
    bool Pause() override;
    bool Play() override;
};
