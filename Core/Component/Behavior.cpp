/*
 * Keeps a script's texts and parameters, and passes the events the script handles on to the script
 * world. Definitions sit in a buffer shared between behaviors and values sit in this instance's
 * data object, so the calls that clear, add or list parameters change both stores. An internal
 * event starts in RaiseEvent and goes through OnBehaviorEvent to the registry's broadcast. It gets
 * there only if its handler flag is set, the data object is active and client mode is off.
 * Initialize must run before the parameter list is edited, because it fetches the data object.
 */
#include "Core/Component/Behavior.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/ComponentCreator.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/RefCounted.h"
#include "Core/VirtualAssets/BehaviorPublishable.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/DOMManagerRegistry.h"

namespace {
constexpr const char16_t* kBehaviorSource = u"Core\\Component\\Behavior";
constexpr HRESULT kBehaviorFailure = MakeHResult(0x800458ACu);
constexpr int32_t kFirstMouseEvent = 1;
constexpr int32_t kLastMouseEvent = 5;
ComponentCreatorOf<CBehavior> g_creatorOfBehavior(kTypeBehavior);
} // namespace

CBehavior::CBehavior() : CAsset(u"Behavior", kTypeBehavior)
{
    // The buffer's own default is 2, so a newly constructed behavior starts at version 1 only
    // because of this call.
    GetBuffer()->SetVersion(1);
}

CBehavior::~CBehavior() = default;

void CBehavior::Initialize(int32_t playerId, int32_t presentationId)
{
    CAsset::Initialize(playerId, presentationId);
    // Null if the publishable is of another type. BehaviorData then raises, while ForwardsEvents
    // just answers false.
    behaviorData_ = dynamic_cast<BehaviorPublishable*>(GetPublishable());
}

// The line argument is only the position reported in the exception.
BehaviorPublishable& CBehavior::BehaviorData(int32_t line) const
{
    if (!behaviorData_)
        ThrowQVException(kBehaviorSource, line, kBehaviorFailure);
    return *behaviorData_;
}

Publishable* CBehavior::CreatePublishable()
{
    return new BehaviorPublishable;
}

void CBehavior::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kBehaviorSource, 112);
    // Copying from itself or from a component of another type is silently ignored; only null
    // raises.
    if (other == this || other->GetTypeCode() != kTypeBehavior)
        return;
    CAsset::CopyFrom(other);
    const auto* source = static_cast<const CBehavior*>(other);
    // The handler flags are not copied with it: they stay as SetHandlerFlag left them on this
    // instance.
    SetInteractive(source->IsInteractive());
    SharedBufferHolder<CBehaviorBuffer>::operator=(*source);
}

bool CBehavior::ForwardsEvents() const
{
    return behaviorData_ && behaviorData_->GetActive() && !IsClientMode();
}

bool CBehavior::HasHandler(int32_t eventId) const noexcept
{
    // The range test has to come first, since a negative id cast to size_t would index far outside
    // the array. Id 0 is never handled.
    return eventId > 0 && eventId < kEventCount && handlerFlags_[static_cast<size_t>(eventId)];
}

void CBehavior::OnBehaviorEvent(CEvent* event, int32_t immediate)
{
    if (!event)
        ThrowQVException(kBehaviorSource, 201, kBehaviorFailure);
    if (!ForwardsEvents())
        return;
    // Holds the event for the length of the broadcast, whatever the receivers do with their own
    // references.
    RefHolder<CEvent> hold(event);
    if (HasHandler(event->GetId()))
        DOMManagerRegistry::Instance().Broadcast6(GetPlayerId(), GetId(), event, immediate != 0);
}

void CBehavior::RaiseEvent(int32_t eventId, bool immediate)
{
    // Tested before the factory call, so no event is created for a script that would not get it.
    // OnBehaviorEvent tests again because it can also be called directly.
    if (!HasHandler(eventId) || !ForwardsEvents())
        return;
    CEvent* event = nullptr;
    EventFactory::CreateEvent(eventId, nullptr, nullptr, &event);
    // The holder keeps the event; the factory's reference is given back.
    RefHolder<CEvent> owned(event);
    event->Release();
    // The script sees the parent as the target, or the behavior itself while it has no parent.
    event->SetTarget(GetParent() ? static_cast<IAssetComponent*>(GetParent()) : this);
    OnBehaviorEvent(event, immediate ? 1 : 0);
}

void CBehavior::NotifyAttached(CAsset* parent)
{
    CAsset::NotifyAttached(parent);
    RaiseEvent(kOnAttach, false);
}

void CBehavior::NotifyDetached(CAsset* parent)
{
    // The reverse order of NotifyAttached: the event goes out before the base class handles the
    // detachment, and at once, instead of waiting for the next tick.
    RaiseEvent(kOnDetach, true);
    CAsset::NotifyDetached(parent);
}

void CBehavior::SetParameter(const WideString& name, const CBVSParam& value)
{
    // Replaces the definition in the shared buffer, so the other behaviors holding that buffer see
    // the change too.
    GetBuffer()->AddParameter(name, value);
    CAsset::SetParameter(name, value);
}

void CBehavior::RemoveParameter(const WideString& name)
{
    GetBuffer()->RemoveParameter(name);
    CAsset::RemoveParameter(name);
}

void CBehavior::GetSharedBufferGuid(Guid& guid) const
{
    GetBuffer()->GetGuid(guid);
}

void CBehavior::SetSharedBufferGuid(const Guid& guid)
{
    GetBuffer()->SetGuid(guid);
}

void CBehavior::SetBehaviorName(const WideString& text)
{
    // The name is kept twice; the adapter reads the buffer's copy.
    CAsset::SetName(text);
    GetBuffer()->SetName(text);
}

void CBehavior::SetScriptText(const char16_t* text)
{
    GetBuffer()->SetScriptText(text);
}

WideString CBehavior::GetScriptText() const
{
    return GetBuffer()->GetScriptText();
}

void CBehavior::ClearParameters()
{
    // Runs before the buffer is touched: if the data object is missing, this raises and the shared
    // definitions stay as they were.
    BehaviorData(326).ClearParameters();
    GetBuffer()->ClearParameters();
}

void CBehavior::AddParameter(const WideString& name, const CBVSParam& parameter)
{
    BehaviorData(339).AddParameter(name, parameter);
    GetBuffer()->AddParameter(name, parameter);
}

// Values and definitions part ways here. If the data holds a=5 and the list gives a=1 and b=2, the
// data ends up with a=5 and b=2 while the buffer gets a=1 and b=2. A held name that is not in the
// list is dropped from both.
void CBehavior::SetParameterList(const ParameterMap& parameters)
{
    BehaviorPublishable& data = BehaviorData(351);
    // Has to be a copy, because the next statement empties the map it is taken from.
    const ParameterMap current = data.GetParameters();
    data.ClearParameters();
    for (const auto& [name, given] : parameters) {
        const auto kept = current.find(name);
        data.AddParameter(name, kept != current.end() ? kept->second : given);
    }
    GetBuffer()->AssignParameters(parameters);
}

void CBehavior::GetParameterList(ParameterMap& parameters) const
{
    parameters = GetBuffer()->GetParameters();
}

int32_t CBehavior::GetParameterType(const WideString& name) const
{
    // Looks in the shared definitions, not in this instance's values.
    const ParameterMap& parameters = GetBuffer()->GetParameters();
    const auto found = parameters.find(name);
    return found == parameters.end() ? 0 : found->second.GetType();
}

void CBehavior::SetHandlerFlag(int32_t eventId)
{
    if (eventId <= 0 || eventId >= kEventCount)
        return;
    handlerFlags_[static_cast<size_t>(eventId)] = true;
    // Ids 1 to 5 are the mouse events. Setting a flag for id 6 or above leaves the interactive
    // state alone.
    if (eventId >= kFirstMouseEvent && eventId <= kLastMouseEvent)
        SetInteractive(true);
}

int32_t CBehavior::GetVersion() const
{
    int32_t version = 0;
    GetBuffer()->GetVersion(&version);
    return version;
}

void CBehavior::SetVersion(int32_t value)
{
    GetBuffer()->SetVersion(value);
}
