#pragma once
// A test's own connection to the X server: it makes the windows a test draws
// into and reads back what reached the screen, independently of GL.
//
// Tests running side by side share one X server. A test that looks at the
// screen maps its window in a 200-pixel column of its own (kScreenColumn...);
// every other test leaves its windows unmapped, so no window hides another.
#include "tests/support/GLTestSupport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

// Columns 0 and 1 belong to the GL layer's own window tests.
constexpr int32_t kScreenColumnRenderContext = 2;
constexpr int32_t kScreenColumnRenderContextReopen = 3;
// The pointer and cursor tests hold the screen's lock like the render
// context's, and share its column: it lies on the smallest screens too.
constexpr int32_t kScreenColumnWindowCursor = 2;
// The popup menu's owner: its test takes the pointer and the keyboard too.
constexpr int32_t kScreenColumnPopupMenu = 2;

// A window's place on the screen.
struct ScreenRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class X11TestScreen {
public:
    X11TestScreen() = default;
    ~X11TestScreen();
    X11TestScreen(const X11TestScreen&) = delete;
    X11TestScreen& operator=(const X11TestScreen&) = delete;

    // False when there is no X server to be had; Failure says why.
    bool Open();
    const std::string& Failure() const { return failure_; }
    _XDisplay* Display() const { return display_; }

    // A top-level window at the top of the column, mapped when asked.
    uint64_t MakeWindow(int32_t column, int32_t width, int32_t height, bool map = true);
    bool WindowExists(uint64_t window);
    // The colour at (x, y) of the window as the server holds it, rows
    // top-down; alpha is always 255.
    Rgba ScreenPixel(uint64_t window, int32_t x, int32_t y);
    // The window's top-left width x height as the server holds it, rows
    // bottom-up like a frame read back from GL; empty when it can't be read.
    PixelImage ScreenImage(uint64_t window, int32_t width, int32_t height);
    // The cursor the screen shows now, as its size, hot spot and pixels;
    // empty when the server can't tell.
    std::vector<unsigned long> ShownCursor();
    // A window of the column showing the X cursor font's glyph, with the
    // pointer moved into it: what ShownCursor gives for that glyph.
    std::vector<unsigned long> CursorOfGlyph(int32_t column, unsigned int glyph);
    // The point (x, y) of the window on the screen.
    std::pair<int32_t, int32_t> ScreenPoint(uint64_t window, int32_t x, int32_t y);
    // A shown pop-up window (a top-level window no window manager handles:
    // a menu) over the screen's point; none while there is none.
    std::optional<ScreenRect> PopupOver(int32_t x, int32_t y);
    // A shown top-level window with the title (a dialog); 0 while there is
    // none.
    uint64_t WindowTitled(const std::string& title);

private:
    // Told each shown top-level window, its place and whether it is a
    // pop-up; true for the one wanted.
    using TopLevelMatch = std::function<bool(uint64_t window, const ScreenRect& place, bool popup)>;
    uint64_t FindShownTopLevel(const TopLevelMatch& match);

    _XDisplay* display_ = nullptr;
    std::string failure_;
};
