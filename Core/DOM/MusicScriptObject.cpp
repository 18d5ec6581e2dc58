/*
 * Passes a script's music calls straight to the component that Component() returns and keeps no
 * state of its own. RegisterProperties ties each property id to its getter and, where scripts may
 * write, its setter. RegisterMethods adds startBuffering to the methods that MediaTransport and
 * the asset base register.
 */
#include "Core/DOM/MusicScriptObject.h"

#include "Core/Component/Music.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/ScriptEngine/ScriptNative.h"

namespace {

using Descriptor = ScriptPropertyDescriptor;

enum MusicProperty : uint8_t {
    kVolume = 43,
    kBalance = 44,
    kLoop = 46,
    kRemoteSource = 49,
    kDuration = 52,
    kBuffered = 159,
};

// An object of another class as `this` is passed over without an error.
void StartBufferingNative(BaseScriptObject& self)
{
    if (auto* music = dynamic_cast<MusicScriptObject*>(&self))
        music->StartBuffering();
}

}  // namespace

void MusicScriptObject::Play() { Component().Play(); }
void MusicScriptObject::Pause() { Component().Pause(); }
void MusicScriptObject::Stop() { Component().Stop(); }
void MusicScriptObject::Seek(float seconds) { Component().Seek(seconds); }
void MusicScriptObject::StartBuffering() { Component().StartBuffering(); }

// The id goes unused because buffered is the only property registered with this getter.
bool MusicScriptObject::GetBuffered(int8_t)
{
    return Component().IsBuffered();
}

void MusicScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using M = MusicScriptObject;
    // One getter serves duration, volume and balance, so the property id handed to it has to tell
    // them apart.
    const auto getNumber = static_cast<Descriptor::NumberGetter>(&M::GetFloat);
    const auto setNumber = static_cast<Descriptor::NumberSetter>(&M::SetFloat);
    // 159 does not fit a signed byte: the cast makes the key -97. The other ids here are below 128
    // and keep their value without a cast.
    properties[static_cast<int8_t>(kBuffered)] = Make(u"buffered", ScriptValueType::Boolean, kHiddenReadOnly,
                                                      static_cast<Descriptor::BooleanGetter>(&M::GetBuffered));
    properties[kDuration] = Make(u"duration", ScriptValueType::Number, kHiddenReadOnly, getNumber);
    properties[kLoop] = Make(u"loop", ScriptValueType::Boolean, kHidden, static_cast<Descriptor::BooleanGetter>(&M::GetBool),
                             static_cast<Descriptor::BooleanSetter>(&M::SetBool));
    properties[kVolume] = Make(u"volume", ScriptValueType::Number, kHidden, getNumber, setNumber);
    properties[kBalance] = Make(u"balance", ScriptValueType::Number, kHidden, getNumber, setNumber);
    properties[kRemoteSource] = Make(u"remoteSource", ScriptValueType::Text, kHidden,
                                     static_cast<Descriptor::TextGetter>(&M::GetString),
                                     static_cast<Descriptor::TextSetter>(&M::SetString));
    AssetScriptObject::RegisterProperties(properties);
}

void MusicScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    MediaTransport::RegisterMethods(methods);
    methods.push_back({"startBuffering", &ScriptNative::Function<&StartBufferingNative>, 0});
    AssetScriptObject::RegisterMethods(methods);
}
