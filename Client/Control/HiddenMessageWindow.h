#pragma once
// The control's hidden message window: the way the worker thread hands the
// creation of the player to the UI thread. Its messages are posted from any
// thread and handled on the UI thread by the control's queue; the window
// handles only MSG_LOAD_PLAYER. Posts that arrive after the window is gone
// are dropped.
#include "Common/Code/HResult.h"
#include "Client/Control/UiThreadQueue.h"

#include <cstdint>
#include <memory>
#include <string>

inline constexpr uint32_t MSG_LOAD_PLAYER = 3000;
inline constexpr const char16_t* kHiddenWindowSource = u"_Win32\\TuvikClient\\HiddenMessageWindow";
// The line its errors name.
inline constexpr int32_t kHiddenWindowErrorLine = 74;

// What the window asks of its control, on the UI thread.
class IHiddenWindowControl {
public:
    // Enters the loading state, which starts the player.
    virtual void EnterLoading() = 0;
    virtual void SetFatalError(HRESULT code, int32_t messageId, const std::u16string& text,
                               const std::u16string& sourceFile, int32_t line) = 0;

protected:
    ~IHiddenWindowControl() = default;
};

class HiddenMessageWindow {
public:
    HiddenMessageWindow(UiThreadQueue& ui, IHiddenWindowControl& control);
    // On the UI thread: what was posted and not yet handled is dropped.
    ~HiddenMessageWindow();
    HiddenMessageWindow(const HiddenMessageWindow&) = delete;
    HiddenMessageWindow& operator=(const HiddenMessageWindow&) = delete;

    // Any thread; false when the message was dropped.
    bool Post(uint32_t message, intptr_t wParam, intptr_t lParam);
    // The window procedure, on the UI thread.
    intptr_t HandleMessage(uint32_t message, intptr_t wParam, intptr_t lParam);

private:
    void LoadPlayer();

    UiThreadQueue& ui_;
    IHiddenWindowControl& control_;
    // Cleared when the window goes: a post still queued must not reach it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
