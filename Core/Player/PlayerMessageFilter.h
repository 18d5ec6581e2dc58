#pragma once
// Turns the host's input records into events for the active presentation
// and keeps hover and cursor in step with the host each tick.
//
// Key events go to the control thread as they are. Mouse button events are
// made on the host's thread with their position, and get their target on
// the control thread when they are handled: the component under the cursor
// is only read where the tick writes it, and the pressed and hover targets
// are counted references, so a component destroyed between a press and its
// release still receives the release instead of leaving a dangling target.
#include "Core/Event/CEvent.h"
#include "Core/Player/MessageFilterSite.h"
#include "Core/Utility/RefCounted.h"
#include "Core/VirtualAssets/IAssetComponent.h"

#include <cstdint>
#include <mutex>

class InputRecord;

class PlayerMessageFilter {
public:
    // Commands the filter posts: key events as plain events, mouse button
    // events for the filter to target on the control thread.
    static constexpr int32_t kEventCommand = 2;
    static constexpr int32_t kMouseEventCommand = 14;

    explicit PlayerMessageFilter(MessageFilterSite& site) : site_(site) {}

    // Makes the reused over and out events; clears the state.
    void Init();
    // Lets go of the events and of every target held.
    void Release();
    // Clears cursor, pressed and hover state.
    void Reset();

    // Host's thread. Always false; a null record raises 0x800438A4.
    bool Dispatch(const InputRecord* record);

    // Control thread: targets a mouse button event posted by Dispatch and
    // has the presentation handle it.
    void DeliverMouseEvent(CEvent* event);
    // Control thread, each tick before the presentation's: `point` in window
    // client coordinates.
    void UpdateHover(bool inWindow, const int32_t* point);
    void UpdateCursor();

    IAssetComponent* GetPressedTarget() const;
    IAssetComponent* GetHoverTarget() const;

private:
    void PostMouseButton(int32_t eventId, bool testViewport);

    MessageFilterSite& site_;
    mutable std::mutex lock_;
    int32_t lastCursor_ = 0;
    int32_t currentCursor_ = 0;
    RefHolder<IAssetComponent> pressedTarget_;
    RefHolder<IAssetComponent> hoverTarget_;
    RefHolder<CEvent> overEvent_;
    RefHolder<CEvent> outEvent_;
};
