#pragma once
// The time node of a virtual asset: its window in its parent's time (start,
// duration; the node flag says whether it is inside), a clock, and
// optionally an own time base with loop or ping-pong, pause, suspend and
// jumps. Its parents and children are time links.
//
// While a time tree holds the node in its slot table, the window, the flag,
// the clock, the time base's presence and the component's time cell live in
// the node's row and every operation here reads and writes them there
// (TimeSlotTable).
#include "Common/Code/QVSharedPtr.h"
#include "Core/VirtualAssets/FastTreeNode.h"
#include "Core/VirtualAssets/TimeBase.h"
#include "Core/VirtualAssets/TimeSlotTable.h"

#include <cstddef>
#include <vector>

class CEvent;

class VTimeAspect : public FastTreeNode {
public:
    static constexpr int32_t kDefaultDuration = 0x7FFFFEFF;
    // Time modes as authored (ContextType).
    static constexpr int32_t kModeLoop = 1;
    static constexpr int32_t kModePingPong = 2;
    static constexpr int32_t kModePingPongOnce = 3;

    VTimeAspect();
    // Window and time mode are copied, and a time base of its own restarted;
    // no links, a clear flag and a new clock.
    VTimeAspect(const VTimeAspect& other);
    VTimeAspect& operator=(const VTimeAspect&) = delete;
    // Leaves its row; unlinks from time parents and children.
    ~VTimeAspect() override;

    VTimeAspect* AsTimeAspect() noexcept override { return this; }
    // The active flag.
    void Reset() override;
    void SetFlag(bool flag) override;
    bool GetFlag() const override
    {
        return slotTable_ ? slotTable_->Has(slot_, TimeSlotTable::kActive) : FastTreeNode::GetFlag();
    }
    // Whether a frame step of this node is the plain one, which a time tree
    // takes from the node's row without calling the node: StepAs below with
    // nothing outside the row to tell (the clock takes the parent's time,
    // and so does the component's time cell when bound; a frame callback is
    // wanted when the bound component is time-driven). Asked again at
    // PlainStepChanged.
    virtual bool StepsPlainly() const { return false; }
    void PlainStepChanged();
    bool IsInSlot() const { return slotTable_ != nullptr; }

    // The local time of the component the node's owner drives, kept here
    // (in the row while there is one) while the time is bound; `timeDriven`
    // is the component's fixed answer to IsTimeDriven.
    void BindComponentTime(int32_t time, bool timeDriven);
    void UnbindComponentTime();
    bool ComponentTimeBound() const { return HasCellFlag(TimeSlotTable::kComponentTimeBound); }
    bool ComponentTimeDriven() const { return HasCellFlag(TimeSlotTable::kComponentTimeDriven); }
    int32_t ComponentTime() const { return Held(&TimeSlotTable::Row::componentTime, componentTime_); }
    void SetComponentTime(int32_t ms) { Held(&TimeSlotTable::Row::componentTime, componentTime_) = ms; }

    // Another object a frame's time step writes, or null: a hint for the
    // walk to load it early.
    virtual const void* FramePeer() const { return nullptr; }
    virtual void AddTimeParent(VTimeAspect* node) { AddParent(node); }
    virtual VTimeAspect* GetFirstTimeParent() const;
    virtual void RemoveTimeParent(VTimeAspect* node) { RemoveParent(node); }
    virtual void DetachTimeChild(VTimeAspect* child);
    // The child leaves every earlier time parent. A child that would close a
    // cycle raises 0x800455F4.
    virtual void AttachTimeChild(VTimeAspect* child);
    // The same for a child CanTakeChild has just accepted: the cycle walk
    // is not made twice for one link.
    void AttachAcceptedTimeChild(VTimeAspect* child);
    virtual void LinkTimeSubtree(VTimeAspect* child) = 0;
    virtual void AttachTimeSubtree(VTimeAspect* child) { LinkTimeSubtree(child); }
    // Updates the flag for the parent's time (ends included); always true.
    virtual bool IsActiveAt(int32_t parentTime)
    {
        const int64_t offset = int64_t{parentTime} - StartValue();
        const bool inside = offset >= 0 && offset <= DurationValue();
        if (inside && !GetFlag())
            SetFlag(true);
        else if (!inside && GetFlag())
            SetFlag(false);
        return true;
    }
    // One frame's step from the parent's time: the flag, the time handed to
    // the children (the own time base's, else the parent's, which sets the
    // clock), and the node collected when it wants a frame callback and
    // `collect` is set. Answers whether the children are walked.
    virtual bool StepFrame(int32_t frameTime, int32_t parentTime, int32_t& childTime, bool collect,
                           std::vector<VTimeAspect*>& collected)
    {
        return StepAs(*this, frameTime, parentTime, childTime, collect, collected);
    }
    // The time of the own time base for the frame; in client mode a held
    // time base follows its clock, which the host sets.
    int32_t OwnFrameTime(int32_t frameTime);
    virtual void OnFrame() = 0;
    virtual int32_t GetClockTime() const { return Held(&TimeSlotTable::Row::clock, clockTime_); }
    virtual void SetParentTime(int32_t time) = 0;
    virtual void SetClock(int32_t time);
    virtual int32_t ComputeLocalTime(int32_t frameTime);
    virtual VTimeAspect* GetTimeRoot();
    virtual VTimeAspect* GetTimeBaseOwner();
    virtual void SetHasOwnTimeBase(bool own);
    virtual bool HasOwnTimeBase() const { return !timeBase_.IsEmpty(); }
    virtual int32_t GetStart() const { return StartValue(); }
    virtual void SetStart(int32_t start) { Held(&TimeSlotTable::Row::start, start_) = start < 0 ? 0 : start; }
    virtual int32_t GetDuration() const { return DurationValue(); }
    virtual void SetDuration(int32_t duration) { Held(&TimeSlotTable::Row::duration, duration_) = duration; }
    virtual void SetTimeMode(int32_t mode);
    virtual int32_t GetTimeMode() const { return timeMode_; }
    virtual void SetRepeat(bool repeat);
    virtual bool GetRepeat() const;
    virtual void SetPingPong();
    virtual bool IsPingPong() const { return timeMode_ == kModePingPong; }
    virtual void SetJumpTo(int32_t ms);
    virtual int32_t GetJumpTo() const;
    virtual void SetJumpTime(int32_t ms);
    virtual int32_t GetJumpTime() const;
    virtual void PlaySelf();
    virtual void PauseSelf();
    virtual bool FollowsClock() const;
    virtual void Pause();
    virtual void Play();
    virtual void SuspendSelf();
    virtual void ResumeSelf();
    virtual void Suspend();
    virtual void Resume();
    virtual void Restart();
    // The own time base's range: its end (the jump time) and its start (the
    // jump-to time); nothing and 0 without an own time base.
    void SetMaxTime(int32_t ms) { VTimeAspect::SetJumpTime(ms); }
    int32_t GetMaxTime() const { return VTimeAspect::GetJumpTime(); }
    void SetMinTime(int32_t ms) { VTimeAspect::SetJumpTo(ms); }
    int32_t GetMinTime() const { return VTimeAspect::GetJumpTo(); }
    // A script's play and pause of the time context.
    void PlayContext() { PlaySelf(); }
    void PauseContext() { PauseSelf(); }
    virtual void SetLoopStart(int32_t ms) { VTimeAspect::SetJumpTo(ms); }
    virtual int32_t GetLoopStart() const { return VTimeAspect::GetJumpTo(); }
    virtual void SetLoopEnd(int32_t ms) { VTimeAspect::SetJumpTime(ms); }
    virtual int32_t GetLoopEnd() const { return VTimeAspect::GetJumpTime(); }
    virtual void Start();
    virtual bool WantsFrameCallback() const = 0;
    virtual void SetClockNow(int32_t time);
    virtual void DispatchEvent(CEvent* event) = 0;
    virtual void DispatchEventById(int32_t eventId);

    // The local time last computed through the time base.
    int32_t GetLocalTime() const { return localTime_; }
    TimeBase* GetTimeBase() { return timeBase_.Get(); }

protected:
    // StepFrame's steps, called on `node` as its own type: a node kind that
    // declares itself final calls them without a look-up each.
    template <typename Node>
    static bool StepAs(Node& node, int32_t frameTime, int32_t parentTime, int32_t& childTime, bool collect,
                       std::vector<VTimeAspect*>& collected)
    {
        const bool visit = node.IsActiveAt(parentTime);
        childTime = parentTime;
        if (node.HasOwnTimeBase())
            childTime = node.OwnFrameTime(frameTime);
        else
            node.SetParentTime(parentTime);
        if (collect && node.WantsFrameCallback())
            collected.push_back(&node);
        return visit;
    }

private:
    friend class TimeSlotTable;
    // The table takes the node's values into a row and hands them back.
    void EnterSlot(TimeSlotTable& table, size_t slot);
    void LeaveSlot();
    // Where a value lives now: its field of the row, or the node's own.
    int32_t& Held(int32_t TimeSlotTable::Row::*inRow, int32_t& own)
    {
        return slotTable_ ? slotTable_->At(slot_).*inRow : own;
    }
    int32_t Held(int32_t TimeSlotTable::Row::*inRow, int32_t own) const
    {
        return slotTable_ ? slotTable_->At(slot_).*inRow : own;
    }
    int32_t StartValue() const { return Held(&TimeSlotTable::Row::start, start_); }
    int32_t DurationValue() const { return Held(&TimeSlotTable::Row::duration, duration_); }
    int32_t& ClockRef() { return Held(&TimeSlotTable::Row::clock, clockTime_); }
    bool HasCellFlag(uint8_t flag) const
    {
        return slotTable_ ? slotTable_->Has(slot_, flag) : (cellFlags_ & flag) != 0;
    }
    void SetCellFlag(uint8_t flag, bool on);

    // Runs `self` here and the same propagation on each time child; a node
    // without a time base passes nothing on.
    template <typename Self, typename Propagation>
    void Propagate(Self self, Propagation propagation);

    QVSharedPtr<TimeBase> timeBase_;
    // The row that holds the values below while a time tree walks the node.
    TimeSlotTable* slotTable_ = nullptr;
    // Four bytes: a table's rows never number four billion, and the aspect
    // of every asset of a large presentation packs without padding.
    uint32_t slot_ = 0;
    // Unused while the node is in a row.
    int32_t clockTime_ = 0;
    int32_t start_ = 0;
    int32_t duration_ = kDefaultDuration;
    int32_t componentTime_ = 0;
    int32_t localTime_ = 0;
    int32_t timeMode_ = 0;
    // The component time's flags (TimeSlotTable's kComponentTime...).
    uint8_t cellFlags_ = 0;
};
