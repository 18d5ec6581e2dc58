#pragma once
// Puts a picture into an X window (another toolkit's or process's, such as
// the page's window the control lives in) with cairo, over an X connection
// of its own.
#include <cstdint>

typedef struct _XDisplay Display;

class WindowPainter {
public:
    WindowPainter() = default;
    ~WindowPainter();
    WindowPainter(const WindowPainter&) = delete;
    WindowPainter& operator=(const WindowPainter&) = delete;

    // Paints the RGBA picture (rows top to bottom, width x height) at the
    // window's top left and waits until the server has it. False when there
    // is no display, the window is gone or the picture is empty.
    bool Paint(unsigned long window, const uint8_t* rgba, int32_t width, int32_t height);

private:
    Display* display_ = nullptr;
};
