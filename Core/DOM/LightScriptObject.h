#pragma once
// "Light": the script class of a Light component, a light of the scene
// graph. Besides the node's values its specular, diffuse and ambient
// colours are live Color objects, and its kind, cone, brightness and fades
// plain properties; its range can be read only.
#include "Core/DOM/LitColorObjects.h"
#include "Core/DOM/NodeScriptObjectImpl.h"

#include <cstdint>

class LightPublishable;

class LightScriptObject final : public NodeScriptObjectImpl<LightScriptObject> {
public:
    static constexpr const char* kScriptName = "Light";
    static constexpr int32_t kClassId = 0x3000040;
    static constexpr bool kConstructible = true;
    static constexpr const char16_t* kModule = u"Core\\DOM\\LightScriptObject";

    LightScriptObject(JSContext* context, JSObject* object);

    // new Light(name, parent): a new light (or an instance of a "library://"
    // item) attached under the parent's component.
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    void SetVirtualAsset(VAsset* asset) override;

    static void RegisterProperties(ScriptPropertyMap& properties);

    JSObject* GetColor(int8_t tinyId);
    void SetColor(JSObject* value, int8_t tinyId);

private:
    LightPublishable& LightData() const;

    LitColorObjects<LightPublishable> colors_;
};
