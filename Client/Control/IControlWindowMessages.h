#pragma once
// How the page hands the control its window's messages and its thread's
// notices: the page's window is the control's window, so the page's window
// loop delivers what that window receives.
#include "Platform/Com/ComBase.h"
#include "Client/Control/ControlInputRecords.h"
#include "Client/Control/TuvikClientIds.h"

#include <cstdint>

struct IControlWindowMessages : IUnknown {
    // One message of the window, the keys' messages with the keyboard's state
    // at the message (null: nothing pressed). S_OK when the control handled
    // it, *result its answer; S_FALSE when the page's defaults apply.
    virtual HRESULT OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, KeyboardState* keyboard,
                                    intptr_t* result) = 0;
    // The shell's notice to the page's thread (4: a window was activated).
    virtual HRESULT OnShellNotice(int32_t code) = 0;
};
