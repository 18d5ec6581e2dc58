// The popup menu on a real X screen, with input through the server as a
// user gives it: it opens at the point of its owner window, GTK has nothing
// to complain of, and the item chosen with the mouse or the keyboard is the
// answer.
#include "Platform/Gui/GtkSession.h"
#include "Platform/Gui/PopupMenu.h"
#include "tests/support/ShownPopupMenu.h"
#include "tests/support/X11InputSender.h"
#include "tests/support/X11TestScreen.h"

#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status) clash with GoogleTest's names: after it.
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {
constexpr int32_t kMenuX = 20;
constexpr int32_t kMenuY = 10;
// Turns of the menu's loop (10 ms apart) before a menu never seen is closed.
constexpr int kShowBound = 6000;

const std::vector<PopupMenuItem> kItems = {
    {11, "Restart", false, false},
    {12, "Pause", true, false, true},
    {0, "", false, true},
    {13, "Preferences...", false, false},
};
constexpr int32_t kSecondItem = 12;

// From the menu's own loop: once the menu shows, notes where, and chooses
// its second item (which follows the first, as the keys go down).
// A menu still up long after the choice is closed, so a choice that did
// not reach it fails the test instead of hanging it.
struct Chooser {
    bool withMouse = false;
    // The menu's owner, whose point a window manager may have moved since
    // it was made: where that point is when the menu shows.
    X11TestScreen* screen = nullptr;
    uint64_t owner = 0;
    std::pair<int32_t, int32_t> ownerPoint;
    std::optional<std::pair<int, int>> shownAt;
    int turns = 0;
    guint source = 0;
};

gboolean ChooseOnceShown(gpointer data)
{
    auto& chooser = *static_cast<Chooser*>(data);
    GtkWidget* window = ShownMenuWindow();
    if (chooser.shownAt || !window) {
        if (++chooser.turns < kShowBound)
            return G_SOURCE_CONTINUE;
        if (window)
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(gtk_bin_get_child(GTK_BIN(window))));
        chooser.source = 0;
        return G_SOURCE_REMOVE;
    }
    GdkWindow* shown = gtk_widget_get_window(window);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(shown, &x, &y);
    chooser.shownAt = std::pair{x, y};
    chooser.ownerPoint = chooser.screen->ScreenPoint(chooser.owner, kMenuX, kMenuY);
    X11InputSender sender(gdk_x11_window_get_xid(shown));
    if (chooser.withMouse) {
        GList* items = gtk_container_get_children(GTK_CONTAINER(gtk_bin_get_child(GTK_BIN(window))));
        GtkWidget* second = GTK_WIDGET(g_list_nth_data(items, 1));
        g_list_free(items);
        int itemX = 0;
        int itemY = 0;
        gtk_widget_translate_coordinates(second, window, gtk_widget_get_allocated_width(second) / 2,
                                         gtk_widget_get_allocated_height(second) / 2, &itemX, &itemY);
        sender.Motion(itemX, itemY);
        sender.LeftButton(itemX, itemY, true);
        sender.LeftButton(itemX, itemY, false);
    } else {
        // Off the menu the pointer selects nothing: Down selects the first.
        sender.Leave();
        for (const unsigned long key : {XK_Down, XK_Down, XK_Return}) {
            sender.Key(key, 0, true);
            sender.Key(key, 0, false);
        }
    }
    return G_SOURCE_CONTINUE;
}

// What the process writes on its standard error stream (where GTK
// complains) while the object lives.
class CapturedStandardError {
public:
    CapturedStandardError() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        if (file_ && saved_ >= 0)
            dup2(fileno(file_), STDERR_FILENO);
    }
    ~CapturedStandardError()
    {
        Restore();
        if (file_)
            std::fclose(file_);
    }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;

    std::string Text()
    {
        Restore();
        std::string text;
        if (!file_)
            return text;
        std::rewind(file_);
        char buffer[512];
        while (const size_t got = std::fread(buffer, 1, sizeof buffer, file_))
            text.append(buffer, got);
        return text;
    }

private:
    void Restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }

    FILE* file_;
    int saved_;
};

class PopupMenuOnScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !EnsureGtk())
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(screen_.Open()) << screen_.Failure();
        owner_ = screen_.MakeWindow(kScreenColumnPopupMenu, 160, 100);
    }

    X11TestScreen screen_;
    uint64_t owner_ = 0;
};

// The mouse first: a key press just before would count as the click that
// opened the menu, whose quick release the menu lets pass.
TEST_F(PopupMenuOnScreenTest, OpensAtThePointOfItsOwnerAndAnswersTheItemChosenWithTheMouseOrTheKeys)
{
    CapturedStandardError complaints;
    for (const bool withMouse : {true, false}) {
        SCOPED_TRACE(withMouse ? "mouse" : "keyboard");
        Chooser chooser;
        chooser.withMouse = withMouse;
        chooser.screen = &screen_;
        chooser.owner = owner_;
        chooser.source = g_timeout_add(10, ChooseOnceShown, &chooser);
        DialogRequest request;
        request.kind = DialogKind::Menu;
        request.items = kItems;
        request.x = kMenuX;
        request.y = kMenuY;
        EXPECT_EQ(ShowPopupMenuOnScreen(owner_, request).button, kSecondItem);
        if (chooser.source != 0)
            g_source_remove(chooser.source);
        ASSERT_TRUE(chooser.shownAt.has_value()) << "the menu never showed";
        EXPECT_LE(std::abs(chooser.shownAt->first - chooser.ownerPoint.first), 4);
        EXPECT_LE(std::abs(chooser.shownAt->second - chooser.ownerPoint.second), 4);
    }
    EXPECT_EQ(complaints.Text(), "");
}
} // namespace
