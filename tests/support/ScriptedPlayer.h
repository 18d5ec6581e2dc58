#pragma once
// A player that does nothing but keep a paused or playing state and a line
// for each call that acts, for tests of the control's side.
#include "tests/support/IdlePlayer.h"

#include <string>
#include <vector>

class ScriptedPlayer final : public IdlePlayer {
public:
    std::vector<std::string> calls;
    int32_t state = kStatePresenting;
    // What ControlOption answers.
    bool optionAnswer = true;

    bool SetViewportRect(const Rect* rect) override;
    int32_t GetState() override { return state; }
    bool Pause() override;
    bool Play() override;
    bool Restart() override;
    bool ControlOption(int32_t option, intptr_t* value) override;
};
