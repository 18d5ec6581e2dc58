#pragma once
// What the control shows of itself: its page (splash, progress bar, error
// text) while the presentation can't be seen, its context menu and its
// commands, the error page's help link, and its warnings. The control's life
// and its window's messages reach it only through this interface.
#include "Common/Code/HResult.h"
#include "Core/Utility/Rect.h"

#include <cstdint>
#include <string>

class IControlFace {
public:
    // Start-up: the splash, progress bar, font, brushes and cursors. A
    // failure code becomes the control's fatal error.
    virtual HRESULT CreateUserInterface() = 0;
    virtual void DestroyUserInterface() = 0;
    // Start-up: the warning when the OpenGL driver lacks what looks right.
    virtual void ShowDriverWarning() = 0;
    // The fatal error's texts for the error page.
    virtual void SetErrorTexts(HRESULT code, const std::u16string& text) = 0;
    // The page's layout for the control's size, after a move and every state
    // change; painting on or off.
    virtual void UpdateLayout(const Rect& position, bool painting) = 0;
    // Paints the page into the control's window now (when it has one).
    virtual void Repaint() = 0;

    // The window's messages: a right click's context menu at the point (the
    // control's client coordinates), whether it is open, a menu command's
    // result, and a click on the error page.
    virtual void ShowContextMenu(int32_t x, int32_t y) = 0;
    virtual bool IsContextMenuOpen() const = 0;
    virtual intptr_t RunMenuCommand(int32_t id) = 0;
    virtual void OpenErrorHelp() = 0;

protected:
    ~IControlFace() = default;
};
