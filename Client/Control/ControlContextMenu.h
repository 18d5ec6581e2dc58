#pragma once
// The control's context menu: Restart, Pause (checked while the player is
// paused), Preferences... and About, and what each of them does.
#include "Platform/Gui/PopupMenu.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IPlayer;

// What the menu's commands act on: the control.
class IControlMenuTarget {
public:
    // The running player; none before it exists.
    virtual IPlayer* MenuPlayer() const = 0;
    // The control's pause property.
    virtual void MenuSetPause(bool pause) = 0;
    // Opens the address through the player host's navigation.
    virtual void MenuOpenUrl(const std::u16string& url, const std::u16string& target) = 0;
    // Tells the user why a command did nothing, as the control tells its
    // other failures.
    virtual void MenuTellFailure(const std::string& text) = 0;
    // Tells the page that the program that opens the preferences started.
    virtual void MenuTellPreferencesStarted(const std::string& program) = 0;

protected:
    ~IControlMenuTarget() = default;
};

// Starts a program by its path with the arguments after its name and lets
// it run on; false when it could not be started.
using ProgramLauncher = std::function<bool(const std::string& program, const std::vector<std::string>& arguments)>;
// What the program writes goes to the log, one record a line; nowhere
// while nothing is logged.
ProgramLauncher DetachedProgramLauncher();

// The applet host beside the engine library, which opens the preferences.
inline constexpr const char* kAppletHostName = "tuvik-control";

// Why the applet host at that path did not open the preferences: it is not
// there, or it could not be started.
std::string PreferencesFailureText(const std::string& program);

class ControlContextMenu {
public:
    static constexpr int32_t kAbout = 32768;
    static constexpr int32_t kPause = 32774;
    static constexpr int32_t kPreferences = 32778;
    static constexpr int32_t kRestart = 32779;

    // versionText: the engine library's file version ("2.0.0.1").
    ControlContextMenu(IControlMenuTarget& target, ProgramLauncher launcher, std::string libraryDirectory,
                       std::string versionText);

    // The items as the menu shows them now.
    std::vector<PopupMenuItem> Items() const;
    // Shows the menu at the owner's client point and runs the chosen command.
    void Show(GuiOwner owner, int32_t x, int32_t y);
    bool IsOpen() const { return open_; }
    // The command's result: 0 for the menu's own, the player's answer for
    // any other id (0 without a player).
    intptr_t RunCommand(int32_t id);

private:
    void OpenAbout();
    void TogglePause();
    void OpenPreferences();

    IControlMenuTarget& target_;
    const ProgramLauncher launcher_;
    const std::string libraryDirectory_;
    const std::string versionText_;
    bool open_ = false;
};
