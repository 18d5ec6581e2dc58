#pragma once
// What the message filter asks of its player. The first group is called on
// the host's thread, the second on the control thread.
#include "Core/Utility/Rect.h"

#include <cstdint>

class CEvent;
class IAssetComponent;

class MessageFilterSite {
public:
    virtual bool HasActivePresentation() = 0;
    // The cursor relative to the viewport's top-left corner.
    virtual void GetMousePosition(int32_t* x, int32_t* y) = 0;
    virtual Rect GetViewportRect() = 0;
    // The cursor in window client coordinates.
    virtual void GetHostCursorPos(int32_t* x, int32_t* y) = 0;
    // Hands the event to the control thread; the queue takes its own
    // reference. False when the control thread takes no more commands.
    virtual bool PostInputEvent(int32_t command, CEvent* event) = 0;

    // The component under the cursor at the last hit test; null over empty
    // space.
    virtual IAssetComponent* GetPickedComponent() = 0;
    // The active presentation handles the event now.
    virtual void DispatchNow(CEvent* event) = 0;
    virtual int32_t GetCurrentCursor() = 0;
    virtual void SetHostCursor(int32_t cursor) = 0;

protected:
    ~MessageFilterSite() = default;
};
