/*
 * Turns script calls and property assignments into operations on the bound sound. The transport
 * methods fetch the component through Sound() on each call, so a wrong or absent one raises before
 * anything is played or moved. Volume and balance are range-checked and then handed with their
 * tiny id to the inherited SetFloat, while loop goes straight to the inherited SetBool.
 */
#include "Core/DOM/SoundScriptObject.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/Sound.h"
#include "Core/DOM/ComponentConstruction.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/VirtualAssets/VAsset.h"

namespace {

using Descriptor = ScriptPropertyDescriptor;

// A sound's volume and balance keep the ranges the Sound component holds
// them to; a script's value outside is script error 3.
float InRange(float value, float lowest, float highest)
{
    // Written as a negated test so that NaN, which fails both comparisons, is refused too; value <
    // lowest || value > highest would let it through. The limits themselves pass.
    if (!(value >= lowest && value <= highest))
        throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
    return value;
}

enum SoundProperty : int8_t {
    kVolume = 53,
    kBalance = 54,
    kLoop = 56,
    kDuration = 60,
};

}  // namespace

BaseScriptObject* SoundScriptObject::Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                            const JS::HandleValueArray& args)
{
    // Only tag 0, a script's `new`, makes a component from the arguments; with another tag the
    // object is just wrapped and args are ignored.
    if (tag != 0)
        return Wrap(context, object);
    return ComponentConstruction::New(static_cast<uint32_t>(kClassId), context, object, args, kModule);
}

CSound& SoundScriptObject::Sound() const
{
    auto* sound = dynamic_cast<CSound*>(&Node());
    if (!sound)
        ThrowQVException(kModule, __LINE__, kScriptObjectError);
    return *sound;
}

void SoundScriptObject::Play() { Sound().Play(); }
void SoundScriptObject::Pause() { Sound().Pause(); }
void SoundScriptObject::Stop() { Sound().Stop(); }
void SoundScriptObject::Seek(float seconds) { Sound().Seek(seconds); }

// The check runs before SetFloat, so 100 is stored, while 100.5 raises and leaves the attribute as
// it was.
void SoundScriptObject::SetVolume(float percent, int8_t tinyId)
{
    SetFloat(InRange(percent, 0.0f, 100.0f), tinyId);
}

void SoundScriptObject::SetBalance(float value, int8_t tinyId)
{
    SetFloat(InRange(value, -100.0f, 100.0f), tinyId);
}

void SoundScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using S = SoundScriptObject;
    // The inherited properties go in first, so an id below that matched one of them would replace
    // it.
    NodeScriptObjectImpl::RegisterProperties(properties);
    const auto getNumber = static_cast<Descriptor::NumberGetter>(&S::GetFloat);
    // No setter is passed, so the descriptor keeps std::monostate there, in line with the
    // read-only attribute.
    properties[kDuration] = Make(u"duration", ScriptValueType::Number, kHiddenReadOnly, getNumber);
    properties[kVolume] = Make(u"volume", ScriptValueType::Number, kHidden, getNumber,
                               static_cast<Descriptor::NumberSetter>(&S::SetVolume));
    properties[kBalance] = Make(u"balance", ScriptValueType::Number, kHidden, getNumber,
                                static_cast<Descriptor::NumberSetter>(&S::SetBalance));
    properties[kLoop] = Make(u"loop", ScriptValueType::Boolean, kHidden, static_cast<Descriptor::BooleanGetter>(&S::GetBool),
                             static_cast<Descriptor::BooleanSetter>(&S::SetBool));
}

void SoundScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    MediaTransport::RegisterMethods(methods);
    NodeScriptObjectImpl::RegisterMethods(methods);
}
