/*
 * Gives scripts the clock of one component: five time properties and play and pause, all carried
 * out on the time base owner of the bound virtual asset. Registration hands the same getter and
 * setter to every property, and the tiny id selects the engine value. Each access goes through
 * Owner, so binding with SetVirtualAsset has to come before any use from a script.
 */
#include "Core/DOM/ContextScriptObject.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/ScriptArguments.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptNative.h"
#include "Core/VirtualAssets/VAsset.h"

namespace {

constexpr const char16_t* kContextScriptObjectModule = u"Core\\DOM\\ContextScriptObject";
using Descriptor = ScriptPropertyDescriptor;

// The ids must run from 1 without gaps and in the order of the name table, because registration
// loops over them and takes names[id - 1]; contextTime, id 3, is names[2].
enum TimeProperty : int8_t { kMaxTime = 1, kMinTime = 2, kContextTime = 3, kJumpTime = 4, kJumpTo = 5 };

void PlayNative(BaseScriptObject& self)
{
    if (auto* context = dynamic_cast<ContextScriptObject*>(&self))
        context->Play();
}

void PauseNative(BaseScriptObject& self)
{
    if (auto* context = dynamic_cast<ContextScriptObject*>(&self))
        context->Pause();
}

}  // namespace

BaseScriptObject* ContextScriptObject::Create(int32_t, JSContext* context, JS::HandleObject object,
                                              const JS::HandleValueArray&)
{
    return object ? new ContextScriptObject(context, object) : nullptr;
}

void ContextScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    const char16_t* const names[] = {u"maxTime", u"minTime", u"contextTime", u"jumpTime", u"jumpTo"};
    for (int8_t id = kMaxTime; id <= kJumpTo; ++id)
        properties[id] = Make(names[id - 1], ScriptValueType::Number, kHidden,
                              static_cast<Descriptor::NumberGetter>(&ContextScriptObject::GetTime),
                              static_cast<Descriptor::NumberSetter>(&ContextScriptObject::SetTime));
}

void ContextScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    methods.push_back({"play", &ScriptNative::Function<&PlayNative>, 0});
    methods.push_back({"pause", &ScriptNative::Function<&PauseNative>, 0});
}

// Null unbinds the object: with an empty reference, later accesses raise in Owner.
void ContextScriptObject::SetVirtualAsset(VAsset* asset) noexcept
{
    asset_ = asset ? asset->GetRef() : VAssetRef();
}

// Raises when the asset is gone or its time aspect has no owner, so callers use the result
// unchecked. The reference is meant for the current access alone, as the owner can change between
// two calls.
VTimeAspect& ContextScriptObject::Owner() const
{
    // The component is gone (or was never bound): nothing to reach.
    VAsset* asset = asset_.Get();
    if (!asset)
        ThrowQVException(kContextScriptObjectModule, __LINE__, kScriptObjectError);
    VTimeAspect* owner = asset->GetTimeAspect().GetTimeBaseOwner();
    if (!owner)
        ThrowQVException(kContextScriptObjectModule, __LINE__, kScriptObjectError);
    return *owner;
}

// An engine time of 2500 milliseconds reads as 2.5 seconds. An id outside the five reads as 0, but
// an unbound object raises before the id is looked at.
float ContextScriptObject::GetTime(int8_t tinyId)
{
    VTimeAspect& owner = Owner();
    int32_t milliseconds = 0;
    switch (tinyId) {
    case kMaxTime: milliseconds = owner.GetMaxTime(); break;
    case kMinTime: milliseconds = owner.GetMinTime(); break;
    case kContextTime: milliseconds = owner.GetClockTime(); break;
    case kJumpTime: milliseconds = owner.GetJumpTime(); break;
    case kJumpTo: milliseconds = owner.GetJumpTo(); break;
    default: break;
    }
    return static_cast<float>(milliseconds * 0.001);
}

void ContextScriptObject::SetTime(float seconds, int8_t tinyId)
{
    VTimeAspect& owner = Owner();
    const int32_t milliseconds = ScriptArguments::SecondsToMilliseconds(seconds);
    switch (tinyId) {
    case kMaxTime: owner.SetMaxTime(milliseconds); break;
    case kMinTime: owner.SetMinTime(milliseconds); break;
    case kContextTime: owner.SetClock(milliseconds); break;
    case kJumpTime: owner.SetJumpTime(milliseconds); break;
    case kJumpTo: owner.SetJumpTo(milliseconds); break;
    default: break;
    }
}

void ContextScriptObject::Play()
{
    Owner().PlayContext();
}

void ContextScriptObject::Pause()
{
    Owner().PauseContext();
}
