/*
 * Turns the host's input records into events and tracks which component was pressed, which is
 * hovered and which cursor is shown. Dispatch posts key and button events to the site without a
 * target; DeliverMouseEvent later picks the target and dispatches at once. UpdateHover and
 * UpdateCursor compare the site's present state with the last one seen and act on a change. lock_
 * guards the remembered state and is let go before an event is dispatched. Until Init has made the
 * two hover events, UpdateHover tracks its target but sends nothing.
 */
#include "Core/Player/PlayerMessageFilter.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Core/Event/EventFactory.h"
#include "Core/Event/InputRecord.h"
#include "Core/Event/KeyInputRecord.h"
#include "Core/Player/PlayerErrors.h"

namespace {
constexpr const char16_t* kFilterSource = u"Core\\Player\\PlayerMessageFilter";
// The id for kKeyDown; other key kinds add their distance from it, so a kind one higher gives 7.
constexpr int32_t kOnKeyDown = 6;

const void* AsParam(int32_t value)
{
    // The number itself travels in the pointer, which must not be dereferenced. Widening through
    // intptr_t keeps the sign of a negative coordinate.
    return reinterpret_cast<const void*>(static_cast<intptr_t>(value));
}

CMouseEvent* AsMouseEvent(CEvent* event)
{
    // The top byte of the kind marks a mouse event and is what permits the cast: 0x08000001
    // passes, 0x09000001 gives null.
    return event && (event->GetKind() & 0xFF000000u) == 0x08000000u ? static_cast<CMouseEvent*>(event) : nullptr;
}
} // namespace

void PlayerMessageFilter::Init()
{
    RefHolder<CEvent> over;
    RefHolder<CEvent> out;
    EventFactory::CreateEvent(EventFactory::kOnMouseOver, AsParam(0), AsParam(0), over);
    EventFactory::CreateEvent(EventFactory::kOnMouseOut, AsParam(0), AsParam(0), out);
    // The new events exist before the old state goes, so a creation that throws leaves the filter
    // as it was.
    Release();
    std::lock_guard hold(lock_);
    overEvent_ = std::move(over);
    outEvent_ = std::move(out);
}

void PlayerMessageFilter::Release()
{
    RefHolder<CEvent> over;
    RefHolder<CEvent> out;
    RefHolder<IAssetComponent> pressed;
    RefHolder<IAssetComponent> hover;
    {
        std::lock_guard hold(lock_);
        over = std::move(overEvent_);
        out = std::move(outEvent_);
        pressed = std::move(pressedTarget_);
        hover = std::move(hoverTarget_);
    }
    // The holders let go here, outside the lock.
}

// Keeps the hover events, so no new Init is needed. The two holders are declared before the guard
// and so destroyed after it, dropping their references outside the lock.
void PlayerMessageFilter::Reset()
{
    RefHolder<IAssetComponent> pressed;
    RefHolder<IAssetComponent> hover;
    std::lock_guard hold(lock_);
    lastCursor_ = 0;
    currentCursor_ = 0;
    pressed = std::move(pressedTarget_);
    hover = std::move(hoverTarget_);
}

// Throws on a null record; otherwise the answer is false, even when an event was posted.
bool PlayerMessageFilter::Dispatch(const InputRecord* record)
{
    if (!record)
        ThrowQVException(kFilterSource, 489, PlayerErrors::kPlayerFailure);
    switch (record->GetKind()) {
    case InputRecord::kKeyDown:
    case InputRecord::kKeyUp:
    case InputRecord::kCharacter: {
        // The cast to KeyInputRecord below relies on this check.
        if (record->GetCategory() != InputRecord::kKeyCategory)
            return false;
        CEvent* made = nullptr;
        EventFactory::CreateKeyEvent(kOnKeyDown + (record->GetKind() - InputRecord::kKeyDown),
                                     static_cast<const KeyInputRecord*>(record), &made);
        RefHolder<CEvent> event;
        event = made;
        // The holder has its own reference by now; this gives back the one that came with
        // creation.
        made->Release();
        site_.PostInputEvent(kEventCommand, event.Get());
        break;
    }
    case InputRecord::kLeftButtonDown:
        PostMouseButton(EventFactory::kOnMouseDown, true);
        break;
    case InputRecord::kLeftDoubleClick:
        PostMouseButton(EventFactory::kOnMouseDblClick, true);
        break;
    case InputRecord::kLeftButtonUp:
        // No viewport test, so a press dragged out of the view still gets its release.
        PostMouseButton(EventFactory::kOnMouseUp, false);
        break;
    case InputRecord::kMouseMove: {
        // Hover follows the host's cursor at each tick, not the moves.
        int32_t x = 0;
        int32_t y = 0;
        site_.GetHostCursorPos(&x, &y);
        break;
    }
    default:
        break;
    }
    return false;
}

void PlayerMessageFilter::PostMouseButton(int32_t eventId, bool testViewport)
{
    if (!site_.HasActivePresentation())
        return;
    int32_t x = 0;
    int32_t y = 0;
    site_.GetMousePosition(&x, &y);
    if (testViewport) {
        const Rect viewport = site_.GetViewportRect();
        // The viewport is moved to the origin before the test: with left 100 and right 740 the
        // width is 640, so x = 700 is dropped.
        const Rect relative{0, 0, viewport.right - viewport.left, viewport.bottom - viewport.top};
        if (!relative.Contains(x, y))
            return;
    }
    RefHolder<CEvent> event;
    EventFactory::CreateEvent(eventId, AsParam(x), AsParam(y), event);
    site_.PostInputEvent(kMouseEventCommand, event.Get());
}

void PlayerMessageFilter::DeliverMouseEvent(CEvent* event)
{
    if (!event || !site_.HasActivePresentation())
        return;
    RefHolder<IAssetComponent> target;
    {
        std::lock_guard hold(lock_);
        switch (event->GetId()) {
        case EventFactory::kOnMouseDown:
            target = site_.GetPickedComponent();
            // Null when nothing was picked, which also clears the earlier press.
            pressedTarget_ = target;
            break;
        case EventFactory::kOnMouseDblClick:
            target = site_.GetPickedComponent();
            break;
        case EventFactory::kOnMouseUp:
            // The release goes to the component that took the press, wherever the pointer is now.
            target = pressedTarget_;
            break;
        default:
            return;
        }
    }
    event->SetTarget(target.Get());
    site_.DispatchNow(event);
}

void PlayerMessageFilter::UpdateHover(bool inWindow, const int32_t* point)
{
    if (!site_.HasActivePresentation())
        return;
    RefHolder<IAssetComponent> leaving;
    RefHolder<IAssetComponent> entering;
    RefHolder<CEvent> over;
    RefHolder<CEvent> out;
    bool entered = false;
    {
        std::lock_guard hold(lock_);
        if (inWindow) {
            IAssetComponent* picked = site_.GetPickedComponent();
            if (picked != hoverTarget_.Get()) {
                leaving = std::move(hoverTarget_);
                hoverTarget_ = picked;
                // Moving onto empty space counts as entering too: the over event then has a null
                // target.
                entering = picked;
                entered = true;
            }
        } else {
            leaving = std::move(hoverTarget_);
        }
        over = overEvent_;
        out = outEvent_;
    }
    CMouseEvent* overEvent = AsMouseEvent(over.Get());
    CMouseEvent* outEvent = AsMouseEvent(out.Get());
    if (leaving.Get() && overEvent && outEvent) {
        // The out event repeats where the cursor was over the component.
        outEvent->SetTarget(leaving.Get());
        // Must run before the over event is updated below. Entering at (10, 20) and leaving from
        // (30, 40) reports (10, 20), as moves within one component update nothing.
        outEvent->x = overEvent->x;
        outEvent->y = overEvent->y;
        outEvent->SetParam1(overEvent->GetParam1());
        outEvent->SetParam2(overEvent->GetParam2());
        site_.DispatchNow(outEvent);
    }
    if (entered && overEvent) {
        overEvent->SetTarget(entering.Get());
        overEvent->x = point ? point[0] : 0;
        overEvent->y = point ? point[1] : 0;
        site_.DispatchNow(overEvent);
    }
}

void PlayerMessageFilter::UpdateCursor()
{
    if (!site_.HasActivePresentation())
        return;
    const int32_t cursor = site_.GetCurrentCursor();
    {
        std::lock_guard hold(lock_);
        currentCursor_ = cursor;
        if (cursor == lastCursor_)
            return;
        // Recorded before the host is told, so an unchanged cursor is not sent again at the next
        // call.
        lastCursor_ = cursor;
    }
    QVLogMessage(1, kFilterSource, 471, QVLOG_PLAYER, u"\"PLAYER: Cursor changed (0x%08X).\"",
                 static_cast<uint32_t>(cursor));
    site_.SetHostCursor(cursor);
}

// The lock covers just the read; a caller that keeps the pointer needs its own reference, since
// the filter may drop its one at any time.
IAssetComponent* PlayerMessageFilter::GetPressedTarget() const
{
    std::lock_guard hold(lock_);
    return pressedTarget_.Get();
}

IAssetComponent* PlayerMessageFilter::GetHoverTarget() const
{
    std::lock_guard hold(lock_);
    return hoverTarget_.Get();
}
