#pragma once
// "Sound": the script class of a Sound component, a sound effect placed in
// the scene. play opens a voice when none is open (a polyphonic sound, up
// to ten); pause and stop set the state the sound applies at its next
// update; seek moves the one voice of a sound that is not polyphonic.
// volume (0 to 100), balance (-100 to 100) and loop are the sound's
// attributes, applied by the sound on its next update; duration is
// read-only.
#include "Core/DOM/MediaTransport.h"
#include "Core/DOM/NodeScriptObjectImpl.h"

#include <cstdint>

class CSound;

class SoundScriptObject final : public NodeScriptObjectImpl<SoundScriptObject>, public IMediaTransport {
public:
    static constexpr const char* kScriptName = "Sound";
    static constexpr int32_t kClassId = 0x3000800;
    static constexpr bool kConstructible = true;
    static constexpr const char16_t* kModule = u"Core\\DOM\\SoundScriptObject";

    SoundScriptObject(JSContext* context, JSObject* object) : NodeScriptObjectImpl(context, object) {}

    // new Sound(name, parent): the new sound joins the parent's component
    // as a child, as a new Music or Video does.
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);

    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);

    void Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(float seconds) override;

    void SetVolume(float percent, int8_t tinyId);
    void SetBalance(float value, int8_t tinyId);

private:
    CSound& Sound() const;
};
