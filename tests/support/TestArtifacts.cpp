#include "tests/support/TestArtifacts.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#ifndef TUVIK_TEST_ARTIFACTS_DIR
#define TUVIK_TEST_ARTIFACTS_DIR "test-artifacts"
#endif

std::string TestArtifactPath(const std::string& fileName)
{
    const char* chosen = std::getenv("TUVIK_TEST_ARTIFACTS");
    const std::filesystem::path folder = chosen && *chosen ? chosen : TUVIK_TEST_ARTIFACTS_DIR;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return (folder / fileName).string();
}

namespace {
bool SavePixbuf(GdkPixbuf* pixbuf, const std::string& name)
{
    if (!pixbuf)
        return false;
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save(pixbuf, TestArtifactPath(name + ".png").c_str(), "png", &error, nullptr);
    if (error)
        g_error_free(error);
    g_object_unref(pixbuf);
    return saved;
}
}  // namespace

bool SaveWidgetScreenshot(GtkWidget* widget, const std::string& name)
{
    GdkWindow* window = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!window)
        return false;
    // Let the widget draw what is pending before it is read.
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    gdk_display_sync(gdk_window_get_display(window));
    const int width = gdk_window_get_width(window);
    const int height = gdk_window_get_height(window);
    if (width <= 0 || height <= 0)
        return false;
    return SavePixbuf(gdk_pixbuf_get_from_window(window, 0, 0, width, height), name);
}

bool SaveRgbaScreenshot(const unsigned char* rgba, int width, int height, const std::string& name)
{
    if (!rgba || width <= 0 || height <= 0)
        return false;
    GdkPixbuf* copy = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    if (!copy)
        return false;
    const int stride = gdk_pixbuf_get_rowstride(copy);
    guchar* target = gdk_pixbuf_get_pixels(copy);
    for (int row = 0; row < height; ++row)
        std::copy_n(rgba + static_cast<size_t>(row) * width * 4, static_cast<size_t>(width) * 4,
                    target + static_cast<size_t>(row) * stride);
    return SavePixbuf(copy, name);
}
