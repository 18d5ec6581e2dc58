/*
 * Opens the control's context menu with a dialog responder standing in for the user, then looks at
 * what the chosen command did to the scripted player, the launcher, the opened addresses or the
 * page. The responder runs inside the call that shows the menu, so whatever it samples is the
 * state while the menu is open. One test shows the real GTK menu instead and reads it from a
 * timer. The later tests run ControlContextMenu on its own against a target without a player, or
 * send a window message to a whole control object.
 */
#include "Client/Control/ControlContextMenu.h"

#include "Platform/Com/ClassFactory.h"
#include "Platform/Com/OleControl.h"
#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/GtkSession.h"
#include "Client/Control/TuvikClientObject.h"
#include "tests/support/RecordingControlPage.h"
#include "tests/support/ScopedCapturingLog.h"
#include "tests/support/ScriptedControl.h"
#include "tests/support/ShownPopupMenu.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/X11TestScreen.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros clash with its names.
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>

namespace {
using Lines = std::vector<std::string>;

// Answers the menu with one item and keeps what it was shown.
class MenuChooser {
public:
    // The open flag has to be sampled inside the responder, since the menu is closed again by the
    // time the showing call returns. Without a control there is nothing to ask and the flag stays
    // false.
    explicit MenuChooser(int32_t choice, const TuvikClient* control = nullptr)
        : responder_([this, choice, control](const DialogRequest& request) {
              EXPECT_EQ(request.kind, DialogKind::Menu);
              shown = request;
              openWhileShown = control && control->GetFace()->IsContextMenuOpen();
              return DialogAnswer{choice, false, {}};
          })
    {
    }

    DialogRequest shown;
    bool openWhileShown = false;

private:
    // Declared last so that it is built after the fields its callback writes to and destroyed
    // before them.
    ScopedDialogResponder responder_;
};

// Gives each test a control of its own, activated at 320 by 240, whose launches and opened
// addresses are recorded. A failed activation in SetUp ends the test before its body runs.
class ControlMenuTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scripted.Activate(320, 240)); }

    // Opens the menu at a point and chooses the item.
    DialogRequest Choose(int32_t id)
    {
        // The request is copied while the menu is up, so the returned items show their state
        // before the chosen command took effect.
        MenuChooser chooser(id, &scripted.Control());
        scripted.Face().ShowContextMenu(12, 34);
        EXPECT_TRUE(chooser.openWhileShown);
        EXPECT_FALSE(scripted.Face().IsContextMenuOpen());
        return chooser.shown;
    }

    ScriptedControl scripted;
};

TEST_F(ControlMenuTest, TheMenuShowsItsItemsWithTheLibrarysVersionAtThePoint)
{
    // No command in the menu has the id 0, so this answer stands for a menu closed without a
    // choice.
    const DialogRequest shown = Choose(0);
    EXPECT_EQ(shown.x, 12);
    EXPECT_EQ(shown.y, 34);
    ASSERT_EQ(shown.items.size(), 5u);
    const struct {
        int32_t id;
        const char* text;
        bool separator;
    } expected[] = {
        {32779, "Restart", false},
        {32774, "Pause", false},
        {0, "", true},
        {32778, "Preferences...", false},
        {32768, "About Tuvik Player 2.0.3.41 ...", false},
    };
    // The count was asserted above, which keeps the index inside the five expected entries.
    for (size_t i = 0; i < shown.items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown.items[i].separator, expected[i].separator);
        // A separator's id and text are not compared; the 0 and the empty text in the table only
        // fill the row.
        if (expected[i].separator)
            continue;
        EXPECT_EQ(shown.items[i].id, expected[i].id);
        EXPECT_EQ(shown.items[i].text, expected[i].text);
    }
    // Nothing chosen: nothing done.
    EXPECT_TRUE(scripted.launched.empty());
    EXPECT_TRUE(scripted.desktopUrls.empty());
}

TEST_F(ControlMenuTest, PauseIsCheckedWhilePausedAndChoosingItTogglesThePlayer)
{
    ScriptedPlayer& player = *scripted.Player();
    player.calls.clear();
    // The mark belongs to the menu as it was shown, the state to what the choice did. The first
    // menu is unmarked and its choice pauses; the second is marked and its choice plays again,
    // which gives the calls "pause" and "play".
    EXPECT_FALSE(Choose(ControlContextMenu::kPause).items[1].checked);
    EXPECT_EQ(player.state, IPlayer::kStatePaused);
    int32_t pause = 0;
    // The control's own pause property has to agree with the player after a change made through
    // the menu.
    scripted.Control().get_pause(&pause);
    EXPECT_EQ(pause, 1);
    EXPECT_TRUE(Choose(ControlContextMenu::kPause).items[1].checked);
    EXPECT_EQ(player.state, IPlayer::kStatePresenting);
    EXPECT_EQ(player.calls, (Lines{"pause", "play"}));
}

// An item of the menu as GTK shows it.
struct ShownItem {
    std::string text;
    bool checkItem = false;
    bool checked = false;
    // Comparing the vectors of items needs this; it covers the text and both flags, so a plain
    // item differs from an unmarked check item.
    bool operator==(const ShownItem&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages: a marked
// Pause prints as "Pause [x]", an unmarked one as "Pause [ ]", a plain item as its bare text.
void PrintTo(const ShownItem& item, std::ostream* out)
{
    *out << item.text << (item.checkItem ? (item.checked ? " [x]" : " [ ]") : "");
}

// From the menu's own loop: once the menu shows, reads its items and
// closes it, choosing nothing.
struct MenuReader {
    std::vector<ShownItem> items;
    // Still false after the menu call means that the timer did not get to read a menu and is still
    // installed.
    bool read = false;
};

// A GLib timer callback: it asks to be called again until the menu's window exists, then reads
// once and removes its own source. The reader passed as data must live as long as the source does.
gboolean ReadAndCloseOnceShown(gpointer data)
{
    auto& reader = *static_cast<MenuReader*>(data);
    GtkWidget* window = ShownMenuWindow();
    if (!window)
        return G_SOURCE_CONTINUE;
    GtkWidget* menu = gtk_bin_get_child(GTK_BIN(window));
    // The list belongs to the caller and the widgets in it to the menu, so g_list_free below
    // releases the list alone.
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* child = children; child; child = child->next) {
        GtkWidget* item = GTK_WIDGET(child->data);
        if (GTK_IS_SEPARATOR_MENU_ITEM(item))
            continue;
        // A check item is also a menu item, so the label can be read from both kinds. The active
        // state may be asked of a check item only, hence the test in front of the cast.
        const bool check = GTK_IS_CHECK_MENU_ITEM(item);
        reader.items.push_back(ShownItem{gtk_menu_item_get_label(GTK_MENU_ITEM(item)), check,
                                         check && gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item))});
    }
    g_list_free(children);
    reader.read = true;
    // Closes the menu without activating an item. This ends the menu's loop and lets the blocked
    // ShowContextMenu call return.
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu));
    return G_SOURCE_REMOVE;
}

// The menu on the screen: Pause alone is a check item, marked while the
// player is paused; the others are plain items.
TEST_F(ControlMenuTest, OnTheScreenOnlyPauseIsACheckItem)
{
    // Without a display there is no menu to look at, so the test is skipped and does not count as
    // failed.
    if (!std::getenv("DISPLAY") || !EnsureGtk())
        GTEST_SKIP() << "no display";
    X11TestScreen screen;
    ASSERT_TRUE(screen.Open()) << screen.Failure();
    const uint64_t owner = screen.MakeWindow(kScreenColumnPopupMenu, 160, 100);
    // Takes the place of a scripted answer: the request goes to the real popup menu, owned by the
    // window made above.
    const ScopedDialogResponder responder(
        [owner](const DialogRequest& request) { return ShowPopupMenuOnScreen(owner, request); });
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        // Set on the player directly, without a menu command, so the mark must come from the
        // player's state at the time the menu opens.
        scripted.Player()->state = paused ? IPlayer::kStatePaused : IPlayer::kStatePresenting;
        MenuReader reader;
        // The timer has to be installed before the menu opens, because ShowContextMenu does not
        // return while the menu's loop runs.
        const guint source = g_timeout_add(10, ReadAndCloseOnceShown, &reader);
        scripted.Face().ShowContextMenu(12, 34);
        // After a reading the source has removed itself, and GLib complains about removing an
        // unknown id. Without one it must go here, before the assertion can leave the test, or it
        // would later write to a reader that no longer exists.
        if (!reader.read)
            g_source_remove(source);
        ASSERT_TRUE(reader.read) << "the menu never showed";
        // Four items where the request has five, since the reader skips the separator.
        const std::vector<ShownItem> expected = {
            {"Restart", false, false},
            {"Pause", true, paused},
            {"Preferences...", false, false},
            {"About Tuvik Player 2.0.3.41 ...", false, false},
        };
        EXPECT_EQ(reader.items, expected);
    }
}

TEST_F(ControlMenuTest, RestartReachesThePlayer)
{
    // Clears what activation may have recorded, so that the list below holds the menu's effect
    // alone.
    scripted.Player()->calls.clear();
    Choose(ControlContextMenu::kRestart);
    EXPECT_EQ(scripted.Player()->calls, (Lines{"restart"}));
}

TEST_F(ControlMenuTest, PreferencesStartTheAppletHostBesideTheLibraryWithoutAShell)
{
    Choose(ControlContextMenu::kPreferences);
    ASSERT_EQ(scripted.launched.size(), 1u);
    EXPECT_EQ(scripted.launched[0].program, "/opt/tuvik/tuvik-control");
    // Program and arguments are handed over apart, so the path is not a command line that would
    // need splitting.
    EXPECT_TRUE(scripted.launched[0].arguments.empty());
}

// An applet host that did not start is told to the user in a box owned by
// the control's window, saying why; one that started is told to the page.
TEST_F(ControlMenuTest, PreferencesThatDoNotOpenAreToldInAWarningBoxThoseThatDoToThePage)
{
    for (const bool starts : {true, false}) {
        SCOPED_TRACE(starts ? "started" : "not started");
        scripted.launchStarts = starts;
        // A fresh page in each pass keeps the line of the started pass out of the check that the
        // failed pass tells the page nothing.
        const auto page = std::make_shared<RecordingControlPage>();
        scripted.Control().SetPage(page);
        std::vector<DialogRequest> boxes;
        {
            // The menu and a warning box both arrive here, the box while the menu's command is
            // still being carried out. The kind tells them apart: the menu is answered with
            // Preferences, anything else is kept and closed with OK.
            const ScopedDialogResponder responder([&](const DialogRequest& request) {
                if (request.kind == DialogKind::Menu)
                    return DialogAnswer{ControlContextMenu::kPreferences, false, {}};
                boxes.push_back(request);
                return DialogAnswer{IDOK, false, {}};
            });
            scripted.Face().ShowContextMenu(12, 34);
        }
        if (starts) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(page->Lines(), Lines{"preferences: started /opt/tuvik/tuvik-control"});
            continue;
        }
        EXPECT_TRUE(page->Lines().empty());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, DialogKind::MessageBox);
        EXPECT_EQ(boxes[0].name, "warning");
        EXPECT_EQ(boxes[0].title, "Warning");
        EXPECT_EQ(boxes[0].text, "The preferences cannot be opened: /opt/tuvik/tuvik-control, which opens them, "
                                 "is missing (a full build makes it).");
    }
}

TEST_F(ControlMenuTest, AboutOpensTheMakersHomePage)
{
    Choose(ControlContextMenu::kAbout);
    EXPECT_EQ(scripted.desktopUrls, (Lines{"https://www.tuvik.example/"}));
}

TEST_F(ControlMenuTest, AnyOtherCommandIsThePlayersOption)
{
    ScriptedPlayer& player = *scripted.Player();
    player.calls.clear();
    // The player's answer becomes the command's result: its default answer gives 1, and false
    // gives 0 for the next option. The ids 7 and 8 reach the player unchanged.
    EXPECT_EQ(scripted.Face().RunMenuCommand(7), 1);
    player.optionAnswer = false;
    EXPECT_EQ(scripted.Face().RunMenuCommand(8), 0);
    EXPECT_EQ(player.calls, (Lines{"option 7", "option 8"}));
    // The menu's own commands answer 0 whatever they do.
    EXPECT_EQ(scripted.Face().RunMenuCommand(ControlContextMenu::kRestart), 0);
}

// A menu target without a player.
class NoPlayer : public IControlMenuTarget {
public:
    IPlayer* MenuPlayer() const override { return nullptr; }
    void MenuSetPause(bool pause) override { pauses.push_back(pause); }
    void MenuOpenUrl(const std::u16string&, const std::u16string&) override {}
    void MenuTellFailure(const std::string& text) override { failures.push_back(text); }
    void MenuTellPreferencesStarted(const std::string& program) override { started.push_back(program); }
    // One entry for each request, holding the state asked for, so {true} means a single request to
    // pause.
    std::vector<bool> pauses;
    std::vector<std::string> failures;
    std::vector<std::string> started;
};

TEST(ControlContextMenuTest, WithoutAPlayerOptionsAnswerZeroAndPauseAsksToPause)
{
    NoPlayer target;
    // A null launcher and an empty directory: Preferences must cope with both and still answer 0.
    ControlContextMenu menu(target, nullptr, "", "2.0.0.1");
    EXPECT_EQ(menu.RunCommand(5), 0);
    EXPECT_EQ(menu.RunCommand(ControlContextMenu::kRestart), 0);
    EXPECT_EQ(menu.RunCommand(ControlContextMenu::kPause), 0);
    // With no player there is no paused state to reverse, so the toggle asks for a pause, and for
    // the same reason the Pause item below is unmarked.
    EXPECT_EQ(target.pauses, (std::vector<bool>{true}));
    // No library directory, no launcher: nothing to start, nothing raised.
    EXPECT_EQ(menu.RunCommand(ControlContextMenu::kPreferences), 0);
    EXPECT_FALSE(menu.Items()[1].checked);
}

// The applet host beside the engine library is missing, or there and not a
// program: the user is told which, with its path.
TEST(ControlContextMenuTest, PreferencesThatDoNotOpenSayWhetherTheAppletHostIsMissingOrDidNotStart)
{
    struct Case {
        const char* what;
        bool present;
        const char* why;
    };
    const Case cases[] = {
        {"missing", false, ", which opens them, is missing (a full build makes it)."},
        {"not a program", true, " could not be started."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so the file written for one cannot be found by another.
        TempDirectory directory;
        if (c.present)
            directory.WriteFile(kAppletHostName, "plain text, no program");
        NoPlayer target;
        ControlContextMenu menu(target, DetachedProgramLauncher(), directory.GetPath().string(), "2.0.0.1");
        // The result is 0 on failure too; the difference shows only in what the target is told.
        EXPECT_EQ(menu.RunCommand(ControlContextMenu::kPreferences), 0);
        const std::string program = directory.FilePath(kAppletHostName).string();
        EXPECT_EQ(target.failures, Lines{"The preferences cannot be opened: " + program + c.why});
    }
}

// The menu runs a loop of its own, in which the page's handlers run too: a
// page that closes and lets go of the control there must not leave the
// menu working in a control that is gone.
TEST(ControlContextMenuTest, APageThatLetsGoOfTheControlWhileItsMenuIsOpenDoesNotFreeIt)
{
    ComPtr<IControlWindowMessages> messages;
    ASSERT_EQ(CreateComObject<TuvikClientObject>(IID_IControlWindowMessages, messages.PutVoid()), S_OK);
    // A second reference to the same object through another interface. Both must be dropped in the
    // responder for the page to have let go completely.
    ComPtr<IOleObject> object;
    ASSERT_EQ(messages.As(IID_IOleObject, object), S_OK);
    bool closedInside = false;
    bool liveInside = false;
    const ScopedDialogResponder responder([&](const DialogRequest&) {
        // The page's last references go while the menu is up.
        closedInside = object->Close(OLECLOSE_NOSAVE) == S_OK;
        object.Reset();
        messages.Reset();
        // The module's count of live objects stands in for the control itself, which can no longer
        // be reached through the page's pointers. S_FALSE means that something is still alive.
        liveInside = ServerModuleCanUnloadNow() == S_FALSE;
        return DialogAnswer{ControlContextMenu::kPause, false, {}};
    });
    // A plain pointer takes no reference. Once the responder has dropped the other two, only a
    // reference held by the control's own code can keep the object alive until the call returns.
    IControlWindowMessages* raw = messages.Get();
    // Starts at -1 so that the 0 expected below shows that the handler wrote it.
    intptr_t result = -1;
    EXPECT_EQ(raw->OnWindowMessage(WindowMessage::kRightButtonDown, 0, WindowMessage::PackPoint(5, 5), nullptr,
                                   &result),
              S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(closedInside);
    EXPECT_TRUE(liveInside) << "freed under its own menu";
    // The object should be gone by now, so the module is asked and the plain pointer is not used
    // again.
    EXPECT_EQ(ServerModuleCanUnloadNow(), S_OK) << "kept once the menu's message returned";
}

// An applet host that starts is told to the page; what it writes goes to
// the log, a record a line, named by its file name.
TEST(ControlContextMenuTest, PreferencesThatStartAreToldAndTheirOutputGoesToTheLog)
{
    TempDirectory directory;
    const std::filesystem::path program =
        directory.WriteFile(kAppletHostName, "#!/bin/sh\necho 'applet: opened'\necho 'no sheet' >&2\n");
    // The script needs the execute bit to be started; adding it leaves the other permissions as
    // they are.
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    // Capturing has to begin before the launch, or early output could be missed.
    const ScopedCapturingLog log;
    NoPlayer target;
    ControlContextMenu menu(target, DetachedProgramLauncher(), directory.GetPath().string(), "2.0.0.1");
    EXPECT_EQ(menu.RunCommand(ControlContextMenu::kPreferences), 0);
    EXPECT_EQ(target.started, Lines{program.string()});
    EXPECT_TRUE(target.failures.empty());
    const Lines expected = {"tuvik-control: applet: opened", "tuvik-control: no sheet"};
    // Picks out the applet host's records by category and prefix, so other records in the log do
    // not disturb the comparison.
    const auto logged = [&] {
        Lines texts;
        for (const ScopedCapturingLog::Entry& entry : log.Entries())
            if (entry.category == QVLOG_CLIENT && entry.text.starts_with("tuvik-control: "))
                texts.push_back(entry.text);
        return texts;
    };
    // The program runs on its own and may write after RunCommand has returned, so the log is
    // polled until two records are there. The exact comparison follows and also checks that the
    // lines from standard output and standard error keep their order.
    EXPECT_TRUE(WaitUntil([&] { return logged().size() >= expected.size(); }));
    EXPECT_EQ(logged(), expected);
}

TEST(ControlContextMenuTest, TheDefaultLauncherStartsAProgramByItsPath)
{
    const ProgramLauncher launch = DetachedProgramLauncher();
    EXPECT_TRUE(launch("/bin/true", {}));
    // A path that cannot be started has to be answered with false by the call itself, as that
    // answer separates a started applet host from one the user is warned about.
    EXPECT_FALSE(launch("/nonexistent/tuvik-control", {}));
}
} // namespace
