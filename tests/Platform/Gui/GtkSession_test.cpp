/*
 * Shows a small labelled GTK window, saves its picture through SaveWidgetScreenshot and checks
 * that the PNG file it leaves is not empty; without a usable display the test skips before any
 * widget is made.
 */
#include "Platform/Gui/GtkSession.h"
#include "tests/support/TestArtifacts.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <filesystem>

TEST(GtkSessionTest, AWindowShownOnTheDisplayCanBeSavedAsAnArtifact)
{
    if (!EnsureGtk())
        GTEST_SKIP() << "no display";
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 160, 90);
    gtk_container_add(GTK_CONTAINER(window), gtk_label_new("Tuvik"));
    gtk_widget_show_all(window);
    ASSERT_TRUE(SaveWidgetScreenshot(window, "gtk-session-window"));
    gtk_widget_destroy(window);
    EXPECT_GT(std::filesystem::file_size(TestArtifactPath("gtk-session-window.png")), 0u);
}
