#pragma once
// "Video": the script class of a Video component, an image whose pixels
// come from a playing video. It has the image's mapping properties and
// size (width and height in pixels of the texture its picture fills), and the
// transport methods, which go straight to the video's playback. volume
// (0 to 100) and loop are attributes that a write also passes to the
// playback; balance (-100 to 100) lives only in the playback, which keeps
// it in whole hundredths; a volume or balance past its range is kept (the
// balance as far as a 32-bit count of hundredths reaches) and heard at the
// nearest end;
// remoteSource is an attribute whose write reloads the video at once.
// The object has the node's members after its own, but for the node's
// rotation (`rotation` stays the picture's), and binds as an asset: the
// video is no scene node, so its position, scale, pivot, transform and box
// keep their defaults, clickable reads false, and writing them or calling
// removeChildren or windowToLocal is a script error.
#include "Core/DOM/MediaAssetScriptObjectImpl.h"
#include "Core/DOM/NodeScriptObject.h"

#include <cstdint>

class CVideo;

class VideoScriptObject final : public MediaAssetScriptObjectImpl<VideoScriptObject, CVideo, NodeScriptObject> {
public:
    static constexpr const char* kScriptName = "Video";
    static constexpr int32_t kClassId = 0x1001020;
    static constexpr bool kConstructible = true;
    static constexpr const char16_t* kModule = u"Core\\DOM\\VideoScriptObject";

    VideoScriptObject(JSContext* context, JSObject* object) : MediaAssetScriptObjectImpl(context, object) {}

    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);
    static void RegisterChildCollections(ChildCollectionMap& collections);

    void Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(float seconds) override;

    // width and height by property id.
    int32_t GetSize(int8_t tinyId);
    // repeatU and repeatV: second names of scaleU and scaleV.
    float GetRepeat(int8_t tinyId);
    void SetRepeat(float value, int8_t tinyId);
    bool GetBuffered(int8_t tinyId);
    float GetBalance(int8_t tinyId);
    void SetBalance(float value, int8_t tinyId);
    void SetVolume(float percent, int8_t tinyId);
    void SetLoop(bool loop, int8_t tinyId);
    void SetRemoteSource(const WideString& source, int8_t tinyId);
};
