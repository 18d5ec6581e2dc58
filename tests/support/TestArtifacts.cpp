/*
 * Writes test pictures as PNG files and reports whether they show anything. Window captures and
 * raw RGBA buffers both become a pixbuf, and SavePixbuf checks it for flatness, saves it and
 * releases it. The target folder comes from the environment or from the built-in default.
 */
#include "tests/support/TestArtifacts.h"

#include "tests/support/WindowDrawn.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef TUVIK_TEST_ARTIFACTS_DIR
#define TUVIK_TEST_ARTIFACTS_DIR "test-artifacts"
#endif

std::string TestArtifactPath(const std::string& fileName)
{
    const char* chosen = std::getenv("TUVIK_TEST_ARTIFACTS");
    // A variable that is set but empty counts as unset.
    const std::filesystem::path folder = chosen && *chosen ? chosen : TUVIK_TEST_ARTIFACTS_DIR;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return (folder / fileName).string();
}

namespace {
// Every pixel the same as the first.
bool IsFlat(GdkPixbuf* pixbuf)
{
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    // Rows are stepped by the stride, which may include padding after the last pixel. The first
    // differing pixel ends the scan; a picture of one pixel is flat.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (std::memcmp(pixels + y * stride + x * channels, pixels, static_cast<size_t>(channels)) != 0)
                return false;
    return true;
}

// Takes over the caller's reference and drops it after saving, so callers must not use or release
// the pixbuf afterwards. Null is accepted and gives false, which covers a window capture that
// failed.
bool SavePixbuf(GdkPixbuf* pixbuf, const std::string& name)
{
    if (!pixbuf)
        return false;
    const bool flat = IsFlat(pixbuf);
    GError* error = nullptr;
    // Written either way: a blank one is there to be looked at too.
    const bool saved = gdk_pixbuf_save(pixbuf, TestArtifactPath(name + ".png").c_str(), "png", &error, nullptr);
    if (error)
        g_error_free(error);
    g_object_unref(pixbuf);
    return saved && !flat;
}
}  // namespace

bool SaveWidgetScreenshot(GtkWidget* widget, const std::string& name)
{
    GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    GdkWindow* window = top ? gtk_widget_get_window(top) : nullptr;
    // The window's existence is tested first; the wait then ensures there is a drawn frame to
    // capture.
    if (!window || !WaitUntilWindowDrawn(top))
        return false;
    // Waits until the display server has handled the requests sent so far, so the capture doesn't
    // run ahead of the drawing.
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
    // Copied row by row because the source is tightly packed at width * 4 bytes, while the pixbuf
    // chooses its own stride.
    for (int row = 0; row < height; ++row)
        std::copy_n(rgba + static_cast<size_t>(row) * width * 4, static_cast<size_t>(width) * 4,
                    target + static_cast<size_t>(row) * stride);
    return SavePixbuf(copy, name);
}
