#pragma once
// Another client of the X server that gives a window input through the
// server's test extension, as a user's keyboard and mouse would: the pointer
// really moves, keys go to the window that has the focus. It lets go of the
// keys and the button it still holds when it goes.
#include <cstdint>
#include <vector>

struct _XDisplay;

class X11InputSender {
public:
    explicit X11InputSender(unsigned long window);
    ~X11InputSender();
    X11InputSender(const X11InputSender&) = delete;
    X11InputSender& operator=(const X11InputSender&) = delete;

    // False when there is no X server, or it has no test extension.
    bool IsOpen() const { return display_ != nullptr; }

    // The key of the key symbol, with the X modifier mask held (locked for
    // the key, so no modifier key is pressed).
    void Key(unsigned long keySymbol, unsigned int modifiers, bool press);
    // The left button at a point of the window.
    void LeftButton(int32_t x, int32_t y, bool press);
    // The right button at a point of the window.
    void RightButton(int32_t x, int32_t y, bool press);
    // The pointer moved to a point of the window (outside it too).
    void Motion(int32_t x, int32_t y);
    // The pointer goes to the far corner of the screen, out of the window.
    void Leave();
    // The window's top-level window takes the keyboard focus, or no window
    // has it.
    void Focus(bool in);
    // The window's top-level window is asked to close, as its frame's close
    // button asks it (the window manager's WM_DELETE_WINDOW).
    void AskToClose();

private:
    void MovePointer(int32_t x, int32_t y);
    void Button(unsigned int button, int32_t x, int32_t y, bool press);

    _XDisplay* display_;
    unsigned long window_;
    std::vector<unsigned int> heldKeys_;
    // The button pressed and not yet let go; 0 for none.
    unsigned int heldButton_ = 0;
};
