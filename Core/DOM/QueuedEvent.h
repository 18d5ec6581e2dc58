#pragma once
// One event waiting in a script world's queue for the next frame. It holds
// the event and the target the event had when it was queued, so a target
// destroyed in the meantime stays readable until the entry goes; an event
// still pointing at a target that goes with the entry then points at none.
#include "Core/Event/CEvent.h"
#include "Core/VirtualAssets/IAssetComponent.h"

#include <cstdint>

class QueuedEvent {
public:
    // Immediate: an event its sender wanted delivered at once, queued only
    // because the frame's script time was spent; its script is owed it.
    QueuedEvent(int32_t scriptId, CEvent* event, bool immediate = false)
        : scriptId_(scriptId), event_(event), target_(event->GetTarget()), immediate_(immediate)
    {
    }
    QueuedEvent(QueuedEvent&&) noexcept = default;
    QueuedEvent& operator=(QueuedEvent&&) = delete;
    QueuedEvent(const QueuedEvent&) = delete;
    QueuedEvent& operator=(const QueuedEvent&) = delete;
    ~QueuedEvent() { ReleaseTarget(); }

    int32_t GetScriptId() const noexcept { return scriptId_; }
    bool IsImmediate() const noexcept { return immediate_; }
    CEvent* GetEvent() const noexcept { return event_.Get(); }
    // False once the entry is the target's last holder: it was destroyed.
    bool IsTargetAlive() const noexcept { return !target_ || target_->GetRefCount() > 1; }
    // Points the event at its queued target again (a reused event may have
    // been pointed elsewhere since), or at none when that target was destroyed.
    void RestoreTarget() const { event_->SetTarget(IsTargetAlive() ? target_.Get() : nullptr); }

private:
    void ReleaseTarget() noexcept
    {
        if (target_ && event_ && !IsTargetAlive() && event_->GetTarget() == target_.Get())
            event_->SetTarget(nullptr);
        target_.Release();
    }

    int32_t scriptId_;
    RefHolder<CEvent> event_;
    RefHolder<IAssetComponent> target_;
    bool immediate_;
};
