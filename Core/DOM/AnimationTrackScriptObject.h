#pragma once
// "AnimationTrack": the script object of an animation track. Beyond the
// asset script object it shows the track's time range and lets scripts
// change the attribute the track drives; its key methods are kept for old
// scripts and do nothing.
#include "Core/Component/AnimationTrack.h"
#include "Core/DOM/TypedAssetScriptObject.h"

class AnimationTrackScriptObject final : public TypedAssetScriptObject<AnimationTrackScriptObject, CAnimationTrack> {
public:
    static constexpr const char* kScriptName = "AnimationTrack";
    static constexpr int32_t kClassId = 0x1000200;
    static constexpr bool kConstructible = false;
    static constexpr const char16_t* kModule = u"Core\\DOM\\AnimationTrackScriptObject";
    static constexpr int32_t kWrongTypeLine = 110;

    AnimationTrackScriptObject(JSContext* context, JSObject* object) : TypedAssetScriptObject(context, object) {}

    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);

    int32_t GetKeyCount(int8_t tinyId);
};
