/*
 * Builds the context menu's items from the player's current state, shows them, and carries out the
 * chosen command. Show passes the chosen id to RunCommand, which handles the menu's four ids
 * itself and offers other ids to the player. Preferences start a separate program through the
 * launcher, and the outcome is told to the target either way.
 */
#include "Client/Control/ControlContextMenu.h"

#include "Common/Code/QVLog.h"
#include "Common/Code/Utf8.h"
#include "Core/Player/IPlayer.h"
#include "Platform/Process/DetachedProgram.h"
#include "Client/Control/ControlSource.h"
#include "Client/Control/ControlStrings.h"

#include <filesystem>

namespace {
std::string FormatAboutText(std::string_view format, std::string_view version)
{
    std::string text(format);
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, version);
    return text;
}

bool IsPaused(IPlayer* player)
{
    return player && player->GetState() == IPlayer::kStatePaused;
}

// A command's failure stays inside the command.
template <typename Command>
void Swallowing(int32_t id, Command command)
{
    try {
        command();
    } catch (...) {
        QVLogMessage(1, kControlSource, 0, QVLOG_CLIENT, u"\"LOGID_CONTROLMENUCOMMANDFAILED\"", id);
    }
}
// Each line a record of its own, named by the program's file name; none
// while nothing is logged.
ProgramOutputSink OutputToTheLog(const std::string& program)
{
    // Asked once, when the program starts: a program started while nothing is logged gets no sink
    // for its whole run.
    if (!HasQVLog2Interface())
        return nullptr;
    // The name is held by value, as the sink can outlive the call that made it.
    return [name = std::filesystem::path(program).filename().string()](std::string_view line) {
        std::u16string text;
        // A line that does not convert to UTF-16 is still logged, as the narrow string it came in.
        if (TryUtf8ToUtf16(line, text))
            QVLogSimple(QVLOG_CLIENT, u"%s: %s", name, text.c_str());
        else
            QVLogSimple(QVLOG_CLIENT, u"%s: %s", name, std::string(line));
    };
}
} // namespace

ProgramLauncher DetachedProgramLauncher()
{
    return [](const std::string& program, const std::vector<std::string>& arguments) {
        return StartDetachedProgram(program, arguments, OutputToTheLog(program));
    };
}

ControlContextMenu::ControlContextMenu(IControlMenuTarget& target, ProgramLauncher launcher,
                                       std::string libraryDirectory, std::string versionText)
    : target_(target),
      launcher_(std::move(launcher)),
      libraryDirectory_(std::move(libraryDirectory)),
      versionText_(std::move(versionText))
{
}

std::vector<PopupMenuItem> ControlContextMenu::Items() const
{
    PopupMenuItem separator;
    separator.separator = true;
    return {
        PopupMenuItem{kRestart, "Restart", false, false},
        PopupMenuItem{kPause, "Pause", IsPaused(target_.MenuPlayer()), false, true},
        separator,
        PopupMenuItem{kPreferences, "Preferences...", false, false},
        PopupMenuItem{kAbout, FormatAboutText(ControlString(kStringAboutItem), versionText_), false, false},
    };
}

void ControlContextMenu::Show(GuiOwner owner, int32_t x, int32_t y)
{
    const std::vector<PopupMenuItem> items = Items();
    // The flag is set only while the popup call runs, so IsOpen is already false when the chosen
    // command executes.
    open_ = true;
    const int32_t chosen = ShowPopupMenu(owner, x, y, items);
    open_ = false;
    // Zero means that the menu closed without a choice, which is why no item may use 0 as its id.
    if (chosen != 0)
        RunCommand(chosen);
}

intptr_t ControlContextMenu::RunCommand(int32_t id)
{
    switch (id) {
    case kAbout:
        Swallowing(id, [this] { OpenAbout(); });
        return 0;
    case kPause:
        Swallowing(id, [this] { TogglePause(); });
        return 0;
    case kPreferences:
        Swallowing(id, [this] { OpenPreferences(); });
        return 0;
    case kRestart:
        Swallowing(id, [this] {
            if (IPlayer* player = target_.MenuPlayer())
                player->Restart();
        });
        return 0;
    default:
        break;
    }
    // The target is asked for its player at each use instead of keeping a pointer, since the
    // player may not exist yet.
    IPlayer* player = target_.MenuPlayer();
    return player && player->ControlOption(id, nullptr) ? 1 : 0;
}

void ControlContextMenu::OpenAbout()
{
    const std::u16string home = ControlWideString(kStringHomePage);
    if (!home.empty())
        target_.MenuOpenUrl(home, u"_AboutTuvikClient_");
}

void ControlContextMenu::TogglePause()
{
    // Without a player IsPaused answers false, so the command then asks for a pause.
    target_.MenuSetPause(!IsPaused(target_.MenuPlayer()));
}

void ControlContextMenu::OpenPreferences()
{
    // With no directory or no launcher there is no program to name, and the command ends without a
    // message.
    if (libraryDirectory_.empty() || !launcher_)
        return;
    const std::string program = (std::filesystem::path(libraryDirectory_) / kAppletHostName).string();
    if (launcher_(program, {})) {
        target_.MenuTellPreferencesStarted(program);
        return;
    }
    QVLogMessage(1, kControlSource, 0, QVLOG_CLIENT, u"\"LOGID_CONTROLPREFERENCESFAILED\"", program.c_str());
    target_.MenuTellFailure(PreferencesFailureText(program));
}

std::string PreferencesFailureText(const std::string& program)
{
    // The error_code form keeps exists from throwing; a path that cannot be examined counts as
    // missing.
    std::error_code ignored;
    const bool there = std::filesystem::exists(program, ignored);
    return "The preferences cannot be opened: " + program +
           (there ? " could not be started." : ", which opens them, is missing (a full build makes it).");
}
