/*
 * Checks the dialogs in two ways: answered by a responder callback that records each request, and
 * shown as real GTK windows. For the latter a 10 ms timer is started before the dialog call,
 * because that call returns only once the dialog is closed. From inside the dialog's loop the
 * timer finds the window by its title, runs the test's action, saves a picture and sends the
 * response. The OnScreenCloser on the test's stack is shared by both sides, and the test reads its
 * flags after the call.
 */
#include "Platform/Gui/DialogOnScreen.h"
#include "Platform/Gui/GtkSession.h"
#include "Platform/Gui/PopupMenu.h"
#include "Platform/Gui/PromptDialog.h"
#include "Platform/Gui/WarningDialog.h"
#include "tests/support/TestArtifacts.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {
TEST(GuiDialogsTest, TheResponderAnswersEachDialogInTheUsersPlace)
{
    std::vector<DialogRequest> asked;
    // The callback holds asked by reference, so asked is declared first and outlives the
    // responder.
    ScopedDialogResponder responder([&](const DialogRequest& request) {
        asked.push_back(request);
        switch (request.kind) {
        case DialogKind::Warning:
            return DialogAnswer{IDOK, true, {}};
        case DialogKind::Prompt:
            return DialogAnswer{IDOK, false, "typed"};
        case DialogKind::Menu:
            // Picks the last item, so the menu with ids 1 and 2 must answer 2.
            return DialogAnswer{request.items.back().id, false, {}};
        default:
            return DialogAnswer{};
        }
    });
    EXPECT_TRUE(ShowWarningDialog(0, "Warning", "Careful."));
    EXPECT_EQ(ShowPromptDialog(0, "Your name?", "guest"), "typed");
    EXPECT_EQ(ShowPopupMenu(0, 4, 5, {{1, "One", false, false}, {2, "Two", true, false}}), 2);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].name, "warning");
    EXPECT_EQ(asked[0].title, "Warning");
    EXPECT_EQ(asked[0].text, "Careful.");
    EXPECT_EQ(asked[1].name, "prompt");
    EXPECT_EQ(asked[1].text, "Your name?");
    EXPECT_EQ(asked[1].initialText, "guest");
    EXPECT_EQ(asked[2].kind, DialogKind::Menu);
    EXPECT_EQ(asked[2].x, 4);
    EXPECT_EQ(asked[2].y, 5);
    EXPECT_TRUE(asked[2].items[1].checked);
}

// Finds the shown top-level window with the title, saves its picture, lets
// the test act on it and closes it with the response, from the dialog's
// own loop.
struct OnScreenCloser {
    std::string title;
    std::string artifact;
    std::function<void(GtkWidget*)> act;
    int response = 0;
    bool saved = false;
    bool found = false;
    int ticks = 0;
};

// Untitled windows and windows not yet mapped are passed over, and the last match in the list
// wins. The list cells belong to the caller but the windows do not, so only the list is freed.
GtkWidget* FindToplevel(const std::string& title)
{
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* item = windows; item; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        const char* text = gtk_window_get_title(window);
        if (text && title == text && gtk_widget_get_mapped(GTK_WIDGET(window)))
            found = GTK_WIDGET(window);
    }
    g_list_free(windows);
    return found;
}

gboolean CloseWhenShown(gpointer data)
{
    auto* closer = static_cast<OnScreenCloser*>(data);
    GtkWidget* dialog = FindToplevel(closer->title);
    // Give the dialog a few turns to be drawn before its picture is taken;
    // a dialog never seen ends the wait with no answer.
    if (++closer->ticks > 1000) {
        // Reached on tick 1001, about ten seconds after the timer began. The found and saved flags
        // stay false here, so the test's expectations on them fail.
        if (dialog)
            gtk_dialog_response(GTK_DIALOG(dialog), closer->response);
        return G_SOURCE_REMOVE;
    }
    // Ticks count from the start of the timer, not from when the dialog appears: one already
    // mapped is acted on at tick 20, about 200 ms in.
    if (!dialog || closer->ticks < 20)
        return G_SOURCE_CONTINUE;
    closer->found = true;
    if (closer->act)
        closer->act(dialog);
    // The action may have changed the widgets, so pending events run first to let the redraw reach
    // the picture. GLib does not dispatch a source again while its callback is running, so these
    // turns cannot re-enter this function.
    while (gtk_events_pending())
        gtk_main_iteration();
    closer->saved = SaveWidgetScreenshot(dialog, closer->artifact);
    gtk_dialog_response(GTK_DIALOG(dialog), closer->response);
    return G_SOURCE_REMOVE;
}

// Searches depth first, testing the widget itself before its children, and stops at the first
// match. Derived types match too; null means nothing of the type was found.
GtkWidget* FindChild(GtkWidget* widget, GType type)
{
    if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type))
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* item = children; item && !found; item = item->next)
        found = FindChild(GTK_WIDGET(item->data), type);
    g_list_free(children);
    return found;
}

class OnScreenDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !EnsureGtk())
            GTEST_SKIP() << "no display";
    }

    // The timer keeps the closer's address, so the closer must stay alive until the callback has
    // removed itself.
    void Watch(OnScreenCloser& closer) { g_timeout_add(10, CloseWhenShown, &closer); }
};

TEST_F(OnScreenDialogTest, TheWarningShowsItsTextAndRemembersTheCheckBox)
{
    OnScreenCloser closer{"Warning", "warning-dialog", [](GtkWidget* dialog) {
                              GtkWidget* check = FindChild(dialog, GTK_TYPE_CHECK_BUTTON);
                              // A fatal assertion here leaves only the lambda; CloseWhenShown
                              // still goes on to send the response, so the dialog does not stay
                              // open.
                              ASSERT_NE(check, nullptr);
                              EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(check)),
                                           "Do not display this message again");
                              gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), TRUE);
                          },
                          IDOK};
    Watch(closer);
    EXPECT_TRUE(ShowWarningDialog(0, "Warning",
                                  "Your display driver may be outdated!  Presentations are not going to look "
                                  "correct."));
    EXPECT_TRUE(closer.found);
    EXPECT_TRUE(closer.saved);
}

TEST_F(OnScreenDialogTest, ThePromptStartsWithItsTextSelectedAndAnswersTheField)
{
    OnScreenCloser closer{"Prompt", "prompt-dialog", [](GtkWidget* dialog) {
                              GtkWidget* entry = FindChild(dialog, GTK_TYPE_ENTRY);
                              ASSERT_NE(entry, nullptr);
                              int start = 0;
                              int end = 0;
                              EXPECT_TRUE(gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end));
                              EXPECT_EQ(start, 0);
                              // "guest" has five characters, so a selection of the whole text runs
                              // from 0 to 5.
                              EXPECT_EQ(end, 5);
                              gtk_entry_set_text(GTK_ENTRY(entry), "Ada");
                          },
                          IDOK};
    Watch(closer);
    EXPECT_EQ(ShowPromptDialog(0, "What is your name?", "guest"), "Ada");
    EXPECT_TRUE(closer.found);
    EXPECT_TRUE(closer.saved);
}

TEST_F(OnScreenDialogTest, AWatchingResponderCanStillPutTheDialogOnTheScreen)
{
    // The null action becomes an empty std::function, which CloseWhenShown skips.
    OnScreenCloser closer{"Prompt", "prompt-dialog-through-responder", nullptr, IDOK};
    Watch(closer);
    std::vector<std::string> seen;
    ScopedDialogResponder responder([&](const DialogRequest& request) {
        seen.push_back(request.text);
        return ShowDialogOnScreen(0, request, DialogAnswer{IDOK, false, "unseen"});
    });
    // The answer has to be the field's own text, "yes"; getting "unseen" back would mean the
    // answer handed to ShowDialogOnScreen was used instead of the dialog's.
    EXPECT_EQ(ShowPromptDialog(0, "Shown anyway?", "yes"), "yes");
    EXPECT_EQ(seen, (std::vector<std::string>{"Shown anyway?"}));
    EXPECT_TRUE(closer.found);
}
} // namespace
