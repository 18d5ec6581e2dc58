// The script world's event delivery: forwarded behavior events, the queue
// drained at every frame, and the onUpdate calls.
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Core/Component/Asset.h"
#include "Core/DOM/AssetScriptObject.h"
#include "Core/DOM/DOMManager.h"
#include "Core/DOM/EventObjectBinding.h"
#include "Core/DOM/IEventScriptObject.h"
#include "Core/Event/EventFactory.h"
#include "Core/Event/EventTypeTable.h"
#include "Core/Utility/ClientMode.h"
#include "Core/VirtualAssets/VAsset.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

namespace {

constexpr const char16_t* kDOMManagerEventsModule = u"Core\\DOM\\DOMManager";
constexpr uint32_t kCommandKind = 0x1000004;
// Events that a frame's handlers may queue and still see delivered in
// that frame; the rest wait for the next.
constexpr size_t kEventsQueuedDuringFrame = 1024;
// Events kept for later frames at most: past it a new one is dropped.
constexpr size_t kMaxQueuedEvents = 65536;
enum SharedEventObject { kEventObject = 0, kMouseEventObject = 1, kKeyEventObject = 2 };

// The handler names in narrow characters, by event id, made once.
const std::array<std::string, kEventTypeCount + 1>& NarrowHandlerNames()
{
    // Never destroyed: a world torn down on a thread let go at exit may
    // still name a handler.
    static const auto& names = *[] {
        auto* made = new std::array<std::string, kEventTypeCount + 1>;
        for (const EventTypeRow& row : EventTypeTable)
            (*made)[static_cast<size_t>(row.id)] = NarrowString(row.name).GetText();
        return made;
    }();
    return names;
}

// The handler's name: the table's for an event named as its row, else the
// event's own name converted.
const char* HandlerName(const CEvent& event, NarrowString& converted)
{
    const EventTypeRow* row = EventFactory::GetEventRow(event.GetId());
    if (row && event.HasName(row->name))
        return NarrowHandlerNames()[static_cast<size_t>(row->id)].c_str();
    converted = NarrowString(event.GetName().GetText());
    return converted.GetText();
}

const CAsset* AssetOf(IAssetComponent* component)
{
    return dynamic_cast<const CAsset*>(component);
}

// The update walk's entries and their assets lie apart in memory: each is
// fetched a handler call or two before the walk reaches it, one step of the
// chain a call, so the walk does not wait on each in turn. Only read: an
// asset's component is resolved when the walk reaches it.
void FetchAhead(const std::vector<VAssetRef>& list, size_t index, size_t end)
{
    if (index + 2 < end)
        __builtin_prefetch(list[index + 2].GetLifelineAddress());
    if (index + 1 < end)
        __builtin_prefetch(list[index + 1].Get());
}

}  // namespace

void DOMManager::OnBehaviorEvent(uint32_t playerId, int32_t scriptId, CEvent* event, bool immediate)
{
    // Every player's events reach every world, on the thread that raised
    // them: the player id first, as in the other notices.
    if (IsClientMode() || playerId != static_cast<uint32_t>(playerId_) || !eventsEnabled_)
        return;
    const CAsset* target = event ? AssetOf(event->GetTarget()) : nullptr;
    if (!target || target->GetPresentationId() != presentationId_ || !IsCreated())
        return;
    if (!engine_->IsOwnerThread()) {
        // Raised off the world's thread (a tree changed there): delivered,
        // or queued, once the world's thread runs its notices.
        KeepForWorldThread({PendingNotice::Kind::BehaviorEvent, playerId, 0, VAssetRef(), VAssetRef(),
                            QueuedEvent(scriptId, event), immediate});
        return;
    }
    RunPendingNotices();
    // Raised once the frame's script time is spent, it waits in the queue
    // for the next frame's handlers; an immediate one keeps its script's
    // context until then (an onDetach comes just before the release).
    if (!immediate)
        Enqueue(QueuedEvent(scriptId, event));
    else if (engine_->IsFrameTimeSpent())
        Enqueue(QueuedEvent(scriptId, event, true));
    else
        DispatchEvent(scriptId, event);
}

void DOMManager::Enqueue(QueuedEvent entry)
{
    if (eventQueue_.size() >= kMaxQueuedEvents) {
        LogDroppedEvent(entry.GetScriptId());
        return;
    }
    if (entry.IsImmediate())
        ++owedEvents_[entry.GetScriptId()].queued;
    eventQueue_.push_back(std::move(entry));
}

void DOMManager::ReleaseBehaviorScript(int32_t scriptId)
{
    const auto owed = owedEvents_.find(scriptId);
    if (owed != owedEvents_.end())
        owed->second.releaseWaits = true;
    else
        engine_->ReleaseScript(scriptId);
}

void DOMManager::KeepBehaviorScript(int32_t scriptId) noexcept
{
    const auto owed = owedEvents_.find(scriptId);
    if (owed != owedEvents_.end())
        owed->second.releaseWaits = false;
}

void DOMManager::SettleOwedEvent(int32_t scriptId)
{
    const auto owed = owedEvents_.find(scriptId);
    if (owed == owedEvents_.end() || --owed->second.queued > 0)
        return;
    const bool release = owed->second.releaseWaits;
    owedEvents_.erase(owed);
    if (release)
        engine_->ReleaseScript(scriptId);
}

void DOMManager::LogDroppedEvent(int32_t scriptId) noexcept
{
    QVLogMessage(1, kDOMManagerEventsModule, __LINE__, QVLOG_SCRIPT,
                 u"\"SCRIPT: An event for script %d could not be delivered and is dropped.\"", scriptId);
}

void DOMManager::OnFrame(CEvent* updateEvent)
{
    if (IsClientMode())
        return;
    // The frame's handlers, events and promise jobs share one run time.
    const ScriptEngine::FrameBudget budget(*engine_);
    RunPendingNotices();
    DispatchQueuedEvents();
    if (updateEvent)
        RunUpdateHandlers(updateEvent);
    engine_->RunPromiseJobs();
    // The frame's scripts are done: components they dropped go now, not
    // when the collector's own trigger is reached.
    engine_->CollectIfDue();
}

void DOMManager::DispatchQueuedEvents()
{
    // Events queued by the handlers are delivered by the same loop, up to a
    // cap, so handlers that queue events for each other cannot hold the
    // frame. An entry leaves the queue before its delivery, so one that
    // fails is dropped, never met again at the head. Once the frame's script
    // time is spent the rest wait, in their order, for the next frame.
    for (size_t left = eventQueue_.size() + kEventsQueuedDuringFrame;
         left > 0 && !eventQueue_.empty() && !engine_->IsFrameTimeSpent(); --left) {
        QueuedEvent entry = std::move(eventQueue_.front());
        eventQueue_.pop_front();
        DeliverQueuedEvent(entry);
        if (entry.IsImmediate())
            SettleOwedEvent(entry.GetScriptId());
    }
}

void DOMManager::DeliverQueuedEvent(const QueuedEvent& entry)
{
    // An immediate event is owed to its script even when its target went
    // (an onDetach of a behavior taken down with its parent): it goes to
    // the default target.
    bool delivered = entry.IsTargetAlive() || entry.IsImmediate();
    if (delivered) {
        try {
            entry.RestoreTarget();
            DispatchEvent(entry.GetScriptId(), entry.GetEvent());
        } catch (...) {
            delivered = false;
        }
    }
    if (!delivered)
        LogDroppedEvent(entry.GetScriptId());
}

void DOMManager::RunUpdateHandlers(CEvent* updateEvent)
{
    // Only the behaviors listed when the walk begins: one attached by a
    // handler (or detached and attached again) waits for the next frame. By
    // index, and a detach moves the walk and its end back with the list
    // (OnUpdateEntryRemoved).
    updateWalkEnd_ = updateList_.size();
    for (updateWalkNext_ = 0; updateWalkNext_ < std::min(updateWalkEnd_, updateList_.size());) {
        const size_t index = updateWalkNext_++;
        FetchAhead(updateList_, index, std::min(updateWalkEnd_, updateList_.size()));
        VAsset* entry = updateList_[index].Get();
        if (!entry) {
            // Its asset went without a detach: the entry goes too.
            OnUpdateEntryRemoved(index);
            updateList_.erase(updateList_.begin() + static_cast<std::ptrdiff_t>(index));
            continue;
        }
        // An entry whose component is gone cannot become a behavior again
        // by itself: it is passed over, the others still run.
        const CAsset* behavior = AssetOf(entry->GetComponent());
        if (!behavior || !behavior->IsActivated() || !behavior->HasParent())
            continue;
        updateEvent->SetTarget(behavior->GetParent());
        DispatchEvent(behavior->GetId(), updateEvent);
    }
    updateWalkNext_ = kNoWalk;
    updateWalkEnd_ = 0;
}

void DOMManager::OnUpdateEntryRemoved(size_t index) noexcept
{
    if (updateWalkNext_ == kNoWalk)
        return;
    if (index < updateWalkNext_)
        --updateWalkNext_;
    if (index < updateWalkEnd_)
        --updateWalkEnd_;
}

void DOMManager::DispatchEvent(int32_t scriptId, CEvent* event)
{
    if (IsClientMode() || !event)
        return;
    RefHolder<CEvent> hold(event);
    if (event->GetKind() == kCommandKind)
        CallCommandHandler(scriptId, event);
    else
        CallEventHandler(scriptId, event);
}

int32_t DOMManager::EventObjectIndexOf(uint32_t kind) noexcept
{
    switch (KindGroupOf(kind)) {
    case EventKindGroup::kKey:
        return kKeyEventObject;
    case EventKindGroup::kMouse:
        return kMouseEventObject;
    default:
        return kEventObject;
    }
}

BaseScriptObject* DOMManager::TargetObjectOf(const CEvent& event)
{
    BaseScriptObject* target = nullptr;
    // A handler reaches its target: its object is made if it has none.
    if (const CAsset* component = AssetOf(event.GetTarget())) {
        VAsset* asset = component->GetVirtualAsset();
        // A target without a virtual asset cannot be delivered to.
        target = asset ? ReachScriptObject(asset) : FindScriptObject(asset);
    }
    return target ? target : defaultTarget_;
}

void DOMManager::CallEventHandler(int32_t scriptId, CEvent* event)
{
    const int32_t index = EventObjectIndexOf(event->GetKind());
    BaseScriptObject* shared = eventObjects_[index];
    BaseScriptObject* target = TargetObjectOf(*event);
    NarrowString converted;
    const char* name = HandlerName(*event, converted);
    IEventScriptObject* describing = eventDescribers_[index];
    if (!describing || !engine_->IsInitialised()) {
        engine_->CallFunction1(scriptId, name, shared);
        return;
    }
    // A delivery inside a handler's call puts the outer event back after it.
    EventObjectBinding binding(engine_->GetJSContext(), *describing, event, target);
    engine_->CallFunction1(scriptId, name, shared);
}

void DOMManager::CallCommandHandler(int32_t scriptId, CEvent* event)
{
    const NarrowString command(event->GetParam1() ? event->GetParam1() : u"");
    const NarrowString parameter(event->GetParam2() ? event->GetParam2() : u"");
    NarrowString converted;
    engine_->CallFunction2(scriptId, HandlerName(*event, converted), command.GetText(), parameter.GetText());
}
