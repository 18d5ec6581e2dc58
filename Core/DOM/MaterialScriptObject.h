#pragma once
// "Material": the script class of a Material component, the surface a
// model's subsets are drawn with. Its specular, diffuse and ambient colours
// are live Color objects, its lighting and blending plain properties
// (opacity and specular power are percents). Its one collection,
// maps, lists its image and video children; addImage and removeImage put an
// image into it or take it out (and publish or unpublish it under its name)
// without changing the component tree.
#include "Core/DOM/CheckedAssetScriptObjectImpl.h"
#include "Core/DOM/LitColorObjects.h"

#include <cstdint>

class ImageScriptObject;
class MaterialPublishable;

class MaterialScriptObject final : public CheckedAssetScriptObjectImpl<MaterialScriptObject> {
public:
    static constexpr const char* kScriptName = "Material";
    static constexpr int32_t kClassId = 0x1000010;
    static constexpr bool kConstructible = true;
    static constexpr const char16_t* kModule = u"Core\\DOM\\MaterialScriptObject";

    MaterialScriptObject(JSContext* context, JSObject* object);

    // new Material(name, parent): a new material (or an instance of a
    // "library://" item) attached under the parent's component.
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    void SetVirtualAsset(VAsset* asset) override;

    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);
    static void RegisterChildCollections(ChildCollectionMap& collections);

    JSObject* GetColor(int8_t tinyId);
    void SetColor(JSObject* value, int8_t tinyId);

private:
    MaterialPublishable& MaterialData() const;

    LitColorObjects<MaterialPublishable> colors_;
};
