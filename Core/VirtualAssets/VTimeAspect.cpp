/*
 * Runs a node's local time. A frame step sets the active flag from the parent's time, then takes
 * the time either from the node's own time base or from the parent, and leaves it in the clock.
 * Window, clock, flag and component time live in the node's fields or, between EnterSlot and
 * LeaveSlot, in a table row, so code here must go through the accessors. Loop, jump and hold
 * settings belong to the time base and are dropped when there is none.
 */
#include "Core/VirtualAssets/VTimeAspect.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/ClientMode.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/TimeNodeEnds.h"

VTimeAspect::VTimeAspect() = default;

VTimeAspect::VTimeAspect(const VTimeAspect& other)
    : FastTreeNode(), start_(other.StartValue()), duration_(other.DurationValue()),
      timeMode_(other.timeMode_)
{
    // The other's settings come along with its time base, but the copy runs from the beginning at
    // normal rate.
    if (!other.timeBase_.IsEmpty()) {
        timeBase_ = new TimeBase(*other.timeBase_);
        timeBase_->SetRate(1.0f);
        timeBase_->Restart();
    }
}

VTimeAspect::~VTimeAspect()
{
    TimeNodeEnds::Bump();
    // The row is given up before the links are cleared: with slotTable_ null, a flag touched
    // during the unlinking lands in the node itself.
    if (slotTable_)
        slotTable_->Forget(slot_);
    slotTable_ = nullptr;
    try {
        ClearParents();
        ClearChildren();
    } catch (...) {
        // A one-sided link: the lists are dropped with the node.
    }
}

void VTimeAspect::EnterSlot(TimeSlotTable& table, size_t slot)
{
    TimeSlotTable::Row& row = table.At(slot);
    row.start = start_;
    row.duration = duration_;
    row.clock = clockTime_;
    row.componentTime = componentTime_;
    row.flags = cellFlags_;
    slotTable_ = &table;
    slot_ = static_cast<uint32_t>(slot);
    // These come after the plain assignment to row.flags, which would wipe them. The base class's
    // flag is read by name because GetFlag already answers from the row, and StepsPlainly may read
    // the row's component flags.
    table.Set(slot, TimeSlotTable::kActive, FastTreeNode::GetFlag());
    table.Set(slot, TimeSlotTable::kOwnTimeBase, !timeBase_.IsEmpty());
    table.Set(slot, TimeSlotTable::kPlain, StepsPlainly());
}

void VTimeAspect::LeaveSlot()
{
    if (!slotTable_)
        return;
    // Copied out whole, since the accessors stop reaching the row once slotTable_ is null. The
    // mask keeps the two component flags; the active flag returns to the base class, and the
    // others are worked out anew by EnterSlot.
    const TimeSlotTable::Row row = slotTable_->At(slot_);
    slotTable_ = nullptr;
    start_ = row.start;
    duration_ = row.duration;
    clockTime_ = row.clock;
    componentTime_ = row.componentTime;
    constexpr uint8_t kCellFlags = TimeSlotTable::kComponentTimeBound | TimeSlotTable::kComponentTimeDriven;
    cellFlags_ = static_cast<uint8_t>(row.flags & kCellFlags);
    FastTreeNode::SetFlag((row.flags & TimeSlotTable::kActive) != 0);
}

void VTimeAspect::Reset()
{
    FastTreeNode::Reset();
    // Called by class name so that only the flag is stored; a virtual call would reach an override
    // such as the asset's activation change.
    VTimeAspect::SetFlag(false);
}

void VTimeAspect::SetFlag(bool flag)
{
    if (slotTable_)
        slotTable_->Set(slot_, TimeSlotTable::kActive, flag);
    else
        FastTreeNode::SetFlag(flag);
}

void VTimeAspect::PlainStepChanged()
{
    // Without a row there is nothing to update: EnterSlot asks StepsPlainly itself.
    if (slotTable_)
        slotTable_->Set(slot_, TimeSlotTable::kPlain, StepsPlainly());
}

void VTimeAspect::SetCellFlag(uint8_t flag, bool on)
{
    if (slotTable_)
        slotTable_->Set(slot_, flag, on);
    else
        cellFlags_ = static_cast<uint8_t>(on ? (cellFlags_ | flag) : (cellFlags_ & ~flag));
}

void VTimeAspect::BindComponentTime(int32_t time, bool timeDriven)
{
    // Time and driven flag are in place before the bound flag makes them count, and the plain step
    // is judged last because it can depend on that flag.
    SetComponentTime(time);
    SetCellFlag(TimeSlotTable::kComponentTimeDriven, timeDriven);
    SetCellFlag(TimeSlotTable::kComponentTimeBound, true);
    PlainStepChanged();
}

void VTimeAspect::UnbindComponentTime()
{
    SetCellFlag(TimeSlotTable::kComponentTimeBound, false);
    PlainStepChanged();
}

VTimeAspect* VTimeAspect::GetFirstTimeParent() const
{
    return static_cast<VTimeAspect*>(GetParent(0));
}

void VTimeAspect::DetachTimeChild(VTimeAspect* child)
{
    RemoveChild(child);
    child->RemoveTimeParent(this);
}

void VTimeAspect::AttachTimeChild(VTimeAspect* child)
{
    if (HasChild(child))
        return;
    if (HasFirstParentAncestor(child))
        ThrowQVException(u"Core\\VirtualAssets\\FastTreeNode", __LINE__, MakeHResult(0x800455F4));
    AttachAcceptedTimeChild(child);
}

void VTimeAspect::AttachAcceptedTimeChild(VTimeAspect* child)
{
    if (HasChild(child))
        return;
    // Leaves the child with this node as its one time parent, which is why the cycle check can
    // follow first parents alone.
    child->ClearParents();
    AddChild(child);
    child->AddTimeParent(this);
}

int32_t VTimeAspect::OwnFrameTime(int32_t frameTime)
{
    if (IsClientMode() && FollowsClock())
        return GetClockTime();
    return ComputeLocalTime(frameTime);
}

void VTimeAspect::SetClock(int32_t time)
{
    ClockRef() = time;
    // The clock shows the new time at once, while the time base takes it as a scheduled jump;
    // SetClockNow sets both directly.
    if (!timeBase_.IsEmpty())
        timeBase_->ScheduleJump(time);
}

int32_t VTimeAspect::ComputeLocalTime(int32_t frameTime)
{
    if (!timeBase_.IsEmpty())
        localTime_ = timeBase_->Compute(frameTime);
    ClockRef() = localTime_;
    return localTime_;
}

VTimeAspect* VTimeAspect::GetTimeRoot()
{
    // Climbs one link only: in a chain A, B, C, the node C answers B.
    if (GetParentCount() == 0)
        return this;
    FastTreeNode* first = GetParent(0);
    if (!first)
        ThrowQVException(u"Core\\VirtualAssets\\VTimeAspect", __LINE__, MakeHResult(0x800455F0u));
    return static_cast<VTimeAspect*>(first);
}

VTimeAspect* VTimeAspect::GetTimeBaseOwner()
{
    return HasOwnTimeBase() ? this : GetTimeRoot();
}

void VTimeAspect::SetHasOwnTimeBase(bool own)
{
    if (!own) {
        timeBase_.Release();
    } else {
        if (timeBase_.IsEmpty()) {
            timeBase_ = new TimeBase;
            timeBase_->SetRate(1.0f);
        }
        // Switching on an existing time base restarts it and keeps its policy. A new one is not
        // given the stored time mode, so SetTimeMode has to follow this call.
        timeBase_->Restart();
    }
    if (slotTable_)
        slotTable_->Set(slot_, TimeSlotTable::kOwnTimeBase, !timeBase_.IsEmpty());
}

void VTimeAspect::SetTimeMode(int32_t mode)
{
    timeMode_ = mode;
    if (timeBase_.IsEmpty())
        return;
    VClockPolicy& policy = timeBase_->Policy();
    // With a segment from 0 to 4000, VClockPolicy::Map turns raw 5000 into 1000 for kModeLoop,
    // 3000 for both ping-pong modes and 4000 for mode 0. At raw 9000 kModePingPong gives 1000,
    // while kModePingPongOnce rests at 0.
    policy.mode = (mode == kModePingPong || mode == kModePingPongOnce) ? VClockPolicy::kPingPong : VClockPolicy::kLoop;
    policy.repeat = mode == kModeLoop || mode == kModePingPong;
}

void VTimeAspect::SetRepeat(bool repeat)
{
    if (!timeBase_.IsEmpty())
        timeBase_->Policy().repeat = repeat;
}

bool VTimeAspect::GetRepeat() const
{
    return !timeBase_.IsEmpty() && timeBase_->Policy().repeat;
}

void VTimeAspect::SetPingPong()
{
    if (timeBase_.IsEmpty())
        return;
    timeBase_->Policy().mode = VClockPolicy::kPingPong;
    timeBase_->Policy().repeat = true;
}

void VTimeAspect::SetJumpTo(int32_t ms)
{
    if (!timeBase_.IsEmpty())
        timeBase_->Policy().jumpTo = ms;
}

int32_t VTimeAspect::GetJumpTo() const
{
    return timeBase_.IsEmpty() ? 0 : timeBase_->Policy().jumpTo;
}

void VTimeAspect::SetJumpTime(int32_t ms)
{
    if (!timeBase_.IsEmpty())
        timeBase_->Policy().jumpTime = ms;
}

int32_t VTimeAspect::GetJumpTime() const
{
    return timeBase_.IsEmpty() ? 0 : timeBase_->Policy().jumpTime;
}

void VTimeAspect::PlaySelf()
{
    ResumeSelf();
    if (timeBase_.IsEmpty())
        return;
    // Clearing the saved state as well makes play win over an earlier suspend or pause.
    timeBase_->SetHeld(false);
    timeBase_->SetSavedHeld(false);
}

void VTimeAspect::PauseSelf()
{
    if (timeBase_.IsEmpty())
        return;
    timeBase_->SetHeld(true);
    // Saved too, so a later ResumeSelf leaves a paused node paused.
    timeBase_->SetSavedHeld(true);
    timeBase_->ApplyPendingJump();
}

bool VTimeAspect::FollowsClock() const
{
    return !timeBase_.IsEmpty() && timeBase_->IsHeld();
}

void VTimeAspect::SuspendSelf()
{
    if (timeBase_.IsEmpty())
        return;
    // Saved before the hold is set, so ResumeSelf can bring back what held before: a running node
    // runs again, a paused one stays paused.
    timeBase_->SetSavedHeld(timeBase_->IsHeld());
    timeBase_->SetHeld(true);
    timeBase_->ApplyPendingJump();
}

void VTimeAspect::ResumeSelf()
{
    if (!timeBase_.IsEmpty())
        timeBase_->SetHeld(timeBase_->IsSavedHeld());
}

template <typename Self, typename Propagation>
void VTimeAspect::Propagate(Self self, Propagation propagation)
{
    if (timeBase_.IsEmpty())
        return;
    (this->*self)();
    // Both member pointers name virtual methods, so a derived node's overrides run here and on the
    // children. A child that is not a time node is skipped.
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        if (auto* child = dynamic_cast<VTimeAspect*>(GetChild(i)))
            (child->*propagation)();
    }
}

void VTimeAspect::Pause() { Propagate(&VTimeAspect::PauseSelf, &VTimeAspect::Pause); }
void VTimeAspect::Play() { Propagate(&VTimeAspect::PlaySelf, &VTimeAspect::Play); }
void VTimeAspect::Suspend() { Propagate(&VTimeAspect::SuspendSelf, &VTimeAspect::Suspend); }
void VTimeAspect::Resume() { Propagate(&VTimeAspect::ResumeSelf, &VTimeAspect::Resume); }
void VTimeAspect::Restart() { Propagate(&VTimeAspect::Start, &VTimeAspect::Restart); }

void VTimeAspect::Start()
{
    if (!timeBase_.IsEmpty())
        timeBase_->Restart();
    ClockRef() = 0;
}

void VTimeAspect::SetClockNow(int32_t time)
{
    ClockRef() = time;
    if (!timeBase_.IsEmpty())
        timeBase_->SetNow(time);
}

void VTimeAspect::DispatchEventById(int32_t eventId)
{
    CEvent* event = nullptr;
    EventFactory::CreateEvent(eventId, nullptr, nullptr, &event);
    try {
        DispatchEvent(event);
    } catch (...) {
        // The reference taken at creation is given back on the throwing path too, before the
        // exception goes on.
        event->Release();
        throw;
    }
    event->Release();
}
