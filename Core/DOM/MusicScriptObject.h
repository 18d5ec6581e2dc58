#pragma once
// "Music": the script class of a Music component, a sound streamed from a
// remote source. play, pause and stop set the state the music applies at
// its next update (only the last request of a frame counts); seek moves an
// open stream at once; startBuffering downloads remoteSource anew. volume
// (0 to 100), balance (-100 to 100), loop and remoteSource are the
// music's attributes, a volume or balance past its range taken as written
// (the sound system plays it at the nearest end); duration and buffered
// are read-only.
#include "Core/DOM/MediaAssetScriptObjectImpl.h"

#include <cstdint>

class CMusic;

class MusicScriptObject final : public MediaAssetScriptObjectImpl<MusicScriptObject, CMusic> {
public:
    static constexpr const char* kScriptName = "Music";
    static constexpr int32_t kClassId = 0x1000100;
    static constexpr bool kConstructible = true;
    static constexpr const char16_t* kModule = u"Core\\DOM\\MusicScriptObject";

    MusicScriptObject(JSContext* context, JSObject* object) : MediaAssetScriptObjectImpl(context, object) {}

    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);

    void Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(float seconds) override;
    void StartBuffering();

    bool GetBuffered(int8_t tinyId);
};
