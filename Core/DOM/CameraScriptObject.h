#pragma once
// "Camera": the script class of a Camera component, the viewpoint,
// projection and fog of what is drawn below it. Besides the node's values
// its fog colour and look-at point are live value objects, and its lens,
// clipping and fog settings plain properties, taken as written and read
// back so; the camera holds a lens that would make its projection
// degenerate where it builds the projection.
#include "Core/DOM/ColorScriptObject.h"
#include "Core/DOM/LiveValueObject.h"
#include "Core/DOM/NodeScriptObjectImpl.h"
#include "Core/DOM/VectorScriptObject.h"

#include <cstdint>

class CameraPublishable;

class CameraScriptObject final : public NodeScriptObjectImpl<CameraScriptObject> {
public:
    static constexpr const char* kScriptName = "Camera";
    static constexpr int32_t kClassId = 0x3000080;
    static constexpr bool kConstructible = true;
    static constexpr const char16_t* kModule = u"Core\\DOM\\CameraScriptObject";
    static constexpr int32_t kWrongTypeLine = 111;
    static constexpr int32_t kNothingMadeLine = 222;

    CameraScriptObject(JSContext* context, JSObject* object);

    void SetVirtualAsset(VAsset* asset) override;

    static void RegisterProperties(ScriptPropertyMap& properties);

    // fogColor and lookAtPoint by property id.
    JSObject* GetLiveObject(int8_t tinyId);
    void SetLiveObject(JSObject* value, int8_t tinyId);

private:
    CameraPublishable& CameraData() const;

    LiveValueObject<ColorScriptObject> fogColor_;
    LiveValueObject<VectorScriptObject> lookAtPoint_;
};
