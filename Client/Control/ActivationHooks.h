#pragma once
// The per-thread table of controls that hear when the page's application is
// activated or deactivated. Each UI thread with a control has an entry; the
// page's window loop delivers the thread's notices: a top-level window that
// gains or loses the focus as the application activated or not, and a
// window activated by the shell.
#include <cstddef>
#include <cstdint>

class ActivationHooks {
public:
    class Control {
    public:
        virtual void OnActivation(bool active) = 0;
        virtual bool HasClientSite() const = 0;
        // The control's window; null when it has none.
        virtual void* ActivationWindow() const = 0;

    protected:
        ~Control() = default;
    };

    // Adds the control to the calling thread's entry (made for its first
    // control), then tells it whether its top-level window is active.
    static void Register(Control& control);
    // Removes the control from its thread's entry, which goes with its last
    // control.
    static void Unregister(Control& control);

    // A message sent to a window of the calling thread: WM_ACTIVATEAPP
    // reaches every control of the thread. Answers 0.
    static intptr_t WindowMessageNotice(uint32_t message, uintptr_t wParam);
    // The shell's notice: a window activated reaches every control of the
    // thread that has a client site. Answers 0.
    static intptr_t ShellNotice(int32_t code);

    // The number of threads with an entry, and the calling thread's controls.
    static size_t ThreadCount();
    static size_t ControlCount();
};
