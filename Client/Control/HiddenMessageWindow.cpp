/*
 * Carries messages from other threads to the UI thread through the queue and there has the control
 * enter its loading state. Each queued call holds its own share of the alive flag, so it can test
 * the flag even after the window is destroyed.
 */
#include "Client/Control/HiddenMessageWindow.h"

#include "Common/Code/QVExceptionClass.h"
#include "Client/Control/ControlErrors.h"

HiddenMessageWindow::HiddenMessageWindow(UiThreadQueue& ui, IHiddenWindowControl& control)
    : ui_(ui), control_(control)
{
}

HiddenMessageWindow::~HiddenMessageWindow()
{
    *alive_ = false;
}

bool HiddenMessageWindow::Post(uint32_t message, intptr_t wParam, intptr_t lParam)
{
    // The flag is read and cleared on the UI thread only.
    return ui_.Post([this, alive = alive_, message, wParam, lParam] {
        if (*alive)
            HandleMessage(message, wParam, lParam);
    });
}

intptr_t HiddenMessageWindow::HandleMessage(uint32_t message, intptr_t, intptr_t)
{
    if (message == MSG_LOAD_PLAYER)
        LoadPlayer();
    return 0;
}

void HiddenMessageWindow::LoadPlayer()
{
    // Failures become the control's fatal error instead of escaping into the queue; unknown
    // exceptions get the generic kControlFailure.
    try {
        control_.EnterLoading();
    } catch (const CQVExceptionClass& error) {
        control_.SetFatalError(error.GetCode(), 0, error.GetMessage() ? error.GetMessage() : u"",
                               std::u16string(error.GetFile().View()), error.GetLine());
    } catch (...) {
        control_.SetFatalError(kControlFailure, 20000, u"", kHiddenWindowSource, kHiddenWindowErrorLine);
    }
}
