#pragma once
// Another client of the X server that sends input events to a window, as
// the server delivers them to the window's own client. The pointer really
// moves: the window's client reads it back where the events say it is.
#include <cstdint>

struct _XDisplay;

class X11InputSender {
public:
    explicit X11InputSender(unsigned long window);
    ~X11InputSender();
    X11InputSender(const X11InputSender&) = delete;
    X11InputSender& operator=(const X11InputSender&) = delete;

    // False when there is no X server to be had.
    bool IsOpen() const { return display_ != nullptr; }

    // The key of the key symbol, with the X modifier mask.
    void Key(unsigned long keySymbol, unsigned int modifiers, bool press);
    // The left button at a point of the window.
    void LeftButton(int32_t x, int32_t y, bool press);
    // The pointer moved to a point of the window (outside it too).
    void Motion(int32_t x, int32_t y);
    void Leave();
    // The window's application takes or gives up the keyboard focus.
    void Focus(bool in);

private:
    void Send(union _XEvent& event, long mask);
    void MovePointer(int32_t x, int32_t y);

    _XDisplay* display_;
    unsigned long window_;
};
