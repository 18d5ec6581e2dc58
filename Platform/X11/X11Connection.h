#pragma once
// A GL context's own connection to the X server. X errors on it never end the
// process: they are caught and answered as failures.
#include <cstdint>

struct _XDisplay;

struct X11WindowVisual {
    uint64_t visualId = 0;
    int32_t depth = 0;
};

class X11Connection {
public:
    X11Connection() = default;
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // name null or empty: $DISPLAY.
    bool Open(const char* name);
    _XDisplay* Display() const { return display_; }

    // False for a window that does not exist.
    bool QueryWindowVisual(uint64_t window, X11WindowVisual& visual);
    // A mapped child window of the given size on the given visual; 0 on failure.
    uint64_t CreateChildWindow(uint64_t parent, uint64_t visualId, int32_t width, int32_t height);
    bool ResizeWindow(uint64_t window, int32_t width, int32_t height);
    void DestroyWindow(uint64_t window);
    // Waits until the server has handled every request sent so far.
    void Sync();

private:
    _XDisplay* display_ = nullptr;
    unsigned long colormap_ = 0;
};
