/*
 * Drives the pointer, buttons and keys over one X connection, syncing so that the server has
 * processed the requests before a call returns. Pressed keys and the pressed button are
 * remembered, and the destructor releases them before it closes the connection. IsOpen must be
 * true before the input methods are called, as they use the display without a null test.
 */
#include "tests/support/X11InputSender.h"

#include "Platform/Gui/WindowFocus.h"
#include "tests/support/X11TestDisplay.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

// Far enough apart that no two presses make a double-click.
constexpr std::chrono::milliseconds kPressSpacing{600};
// Kept at file scope, so the spacing also holds between presses of different senders and of
// different buttons.
Clock::time_point lastPress;

Display* OpenWithTestExtension()
{
    Display* display = OpenTestDisplay();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // A display without the extension is closed and reported as null, just like a server that
    // can't be reached.
    if (display && !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return display;
}
} // namespace

X11InputSender::X11InputSender(unsigned long window) : display_(OpenWithTestExtension()), window_(window) {}

X11InputSender::~X11InputSender()
{
    if (!display_)
        return;
    for (const unsigned int keycode : heldKeys_)
        XTestFakeKeyEvent(display_, keycode, False, CurrentTime);
    if (heldButton_ != 0)
        XTestFakeButtonEvent(display_, heldButton_, False, CurrentTime);
    XSync(display_, False);
    XCloseDisplay(display_);
}

void X11InputSender::Key(unsigned long keySymbol, unsigned int modifiers, bool press)
{
    const unsigned int keycode = XKeysymToKeycode(display_, keySymbol);
    // The lock is set before the press and cleared only after the release, so both events carry
    // the modifiers. The release needs the same mask: pressing with ShiftMask and releasing with 0
    // leaves Shift locked.
    if (press && modifiers != 0)
        XkbLockModifiers(display_, XkbUseCoreKbd, modifiers, modifiers);
    XTestFakeKeyEvent(display_, keycode, press ? True : False, CurrentTime);
    // Erasing first keeps a keycode in the list at most once, even when it is pressed twice
    // without a release.
    std::erase(heldKeys_, keycode);
    if (press)
        heldKeys_.push_back(keycode);
    if (!press && modifiers != 0)
        XkbLockModifiers(display_, XkbUseCoreKbd, modifiers, 0);
    XSync(display_, False);
}

void X11InputSender::LeftButton(int32_t x, int32_t y, bool press)
{
    Button(Button1, x, y, press);
}

void X11InputSender::RightButton(int32_t x, int32_t y, bool press)
{
    Button(Button3, x, y, press);
}

void X11InputSender::Button(unsigned int button, int32_t x, int32_t y, bool press)
{
    MovePointer(x, y);
    if (press) {
        // A press 200 ms after the previous one waits another 400 ms; releases don't wait.
        std::this_thread::sleep_until(lastPress + kPressSpacing);
        lastPress = Clock::now();
    }
    XTestFakeButtonEvent(display_, button, press ? True : False, CurrentTime);
    heldButton_ = press ? button : 0;
    XSync(display_, False);
}

void X11InputSender::Motion(int32_t x, int32_t y)
{
    MovePointer(x, y);
}

void X11InputSender::Leave()
{
    const int screen = DefaultScreen(display_);
    // The last pixel of the screen: at 1920 x 1080 the pointer goes to (1919, 1079).
    XWarpPointer(display_, None, RootWindow(display_, screen), 0, 0, 0, 0, DisplayWidth(display_, screen) - 1,
                 DisplayHeight(display_, screen) - 1);
    XSync(display_, False);
}

void X11InputSender::Focus(bool in)
{
    // As a window manager does: to the window's top-level window.
    const std::optional<unsigned long> top =
        in ? WindowFocus::TopLevelOf(reinterpret_cast<void*>(static_cast<uintptr_t>(window_))) : std::nullopt;
    // None leaves no window with the focus, and the server then discards key input until a focus
    // is set again.
    XSetInputFocus(display_, top.value_or(None), RevertToParent, CurrentTime);
    XSync(display_, False);
}

void X11InputSender::AskToClose()
{
    const std::optional<unsigned long> top =
        WindowFocus::TopLevelOf(reinterpret_cast<void*>(static_cast<uintptr_t>(window_)));
    XEvent close{};
    close.xclient.type = ClientMessage;
    // Without a known top-level window, the message goes to the window itself.
    close.xclient.window = top.value_or(window_);
    close.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    XSendEvent(display_, close.xclient.window, False, NoEventMask, &close);
    XSync(display_, False);
}

void X11InputSender::MovePointer(int32_t x, int32_t y)
{
    // Naming a destination window makes x and y relative to its origin, so negative values land
    // outside it.
    XWarpPointer(display_, None, window_, 0, 0, 0, 0, x, y);
    XSync(display_, False);
}
