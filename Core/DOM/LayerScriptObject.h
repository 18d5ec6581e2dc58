#pragma once
// "Layer": the script class of a Layer component, a rectangle of its
// parent's view placed and sized in percent, drawn with its own camera over
// what lies below. Besides the node's values its colour is a live Color
// object, and its placement, opacity and transparency plain properties.
#include "Core/DOM/ColorScriptObject.h"
#include "Core/DOM/LiveValueObject.h"
#include "Core/DOM/NodeScriptObjectImpl.h"

#include <cstdint>

class LayerPublishable;

class LayerScriptObject final : public NodeScriptObjectImpl<LayerScriptObject> {
public:
    static constexpr const char* kScriptName = "Layer";
    static constexpr int32_t kClassId = 0x3000002;
    static constexpr bool kConstructible = true;
    static constexpr const char16_t* kModule = u"Core\\DOM\\LayerScriptObject";

    LayerScriptObject(JSContext* context, JSObject* object);

    // new Layer(name, parent): a new layer (or an instance of a "library://"
    // item) attached under the parent's component.
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    void SetVirtualAsset(VAsset* asset) override;

    static void RegisterProperties(ScriptPropertyMap& properties);

    JSObject* GetColor(int8_t tinyId);
    void SetColor(JSObject* value, int8_t tinyId);

private:
    LayerPublishable& LayerData() const;

    LiveValueObject<ColorScriptObject> color_;
};
