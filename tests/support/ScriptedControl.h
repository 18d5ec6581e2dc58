#pragma once
// A control on a page of its own whose player is a ScriptedPlayer: the
// control's face, menu and page can be driven without a presentation. Its
// dialogs are answered by the test's responder; the driver probe and the
// program launcher are the test's.
#include "Client/Control/TuvikClient.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/ScriptedPlayer.h"

#include <memory>
#include <string>
#include <vector>

struct LaunchedProgram {
    std::string program;
    std::vector<std::string> arguments;
};

class ScriptedControl {
public:
    explicit ScriptedControl(bool driverLacksFeatures = false);
    ~ScriptedControl();

    // Activates the control off-screen (or in the X window) at the size and
    // waits until its player exists.
    bool Activate(int32_t width, int32_t height, void* window = nullptr);
    TuvikClient& Control() { return *control_; }
    ControlFace& Face() { return *control_->GetFace(); }
    // The player the control made; null before.
    ScriptedPlayer* Player() const { return player_; }
    // The view's pixels as the container reads them (rows bottom-up)
    // turned top-down.
    std::vector<uint8_t> DrawTopDown(int32_t width, int32_t height);

    std::vector<LaunchedProgram> launched;
    // What the launcher answers: the program started.
    bool launchStarts = true;
    std::vector<std::string> desktopUrls;

private:
    ScopedTuvikRoot root_;
    ScriptedPlayer* player_ = nullptr;
    std::unique_ptr<TuvikClient> control_;
};
