// gtest before the X headers: X.h defines None, a name gtest declares.
#include <gtest/gtest.h>

#include "Platform/Gui/OwnerWindow.h"

#include "Platform/Gui/GtkSession.h"
#include "tests/support/X11TestScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>

namespace {

// A window manager keeps a dialog above the top-level window its
// WM_TRANSIENT_FOR names: for an owner inside a page's window, that window.
TEST(OwnerWindowTest, ADialogIsTransientForItsOwnersTopLevelWindow)
{
    if (!std::getenv("DISPLAY") || !EnsureGtk())
        GTEST_SKIP() << "no DISPLAY: the X window tests need an X server (CI runs them under xvfb-run)";
    X11TestScreen screen;
    ASSERT_TRUE(screen.Open());
    Display* display = screen.Display();
    const Window top = static_cast<Window>(screen.MakeWindow(kScreenColumnWindowCursor, 40, 30, false));
    ASSERT_NE(top, 0u);
    const Window inside = XCreateSimpleWindow(display, top, 0, 0, 10, 10, 0, 0, 0);
    XSync(display, False);
    for (const Window owner : {top, inside}) {
        GtkWidget* dialog = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        KeepAboveOwner(dialog, owner);
        gdk_display_sync(gtk_widget_get_display(dialog));
        Window transientFor = 0;
        EXPECT_TRUE(XGetTransientForHint(display, gdk_x11_window_get_xid(gtk_widget_get_window(dialog)),
                                         &transientFor));
        EXPECT_EQ(transientFor, top) << owner;
        gtk_widget_destroy(dialog);
    }
}

} // namespace
