#pragma once
// "Image": the script class of an Image component, a texture and the way it
// lies on its material. Its properties read and write the image's
// attributes (repeatU and repeatV are second names of scaleU and scaleV);
// width and height give the pixel size of the image as it is prepared for
// drawing. Scripts make images only as instances of library items.
#include "Core/DOM/CheckedAssetScriptObjectImpl.h"

#include <cstdint>

class ImageScriptObject final : public CheckedAssetScriptObjectImpl<ImageScriptObject> {
public:
    static constexpr const char* kScriptName = "Image";
    static constexpr int32_t kClassId = 0x1000020;
    static constexpr bool kConstructible = true;
    static constexpr const char16_t* kModule = u"Core\\DOM\\ImageScriptObject";

    ImageScriptObject(JSContext* context, JSObject* object) : CheckedAssetScriptObjectImpl(context, object) {}

    // new Image(name, parent): the name must be a "library://" name of an
    // item of the presentation's library (script error 6 without the
    // prefix, 3 for an unknown item).
    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);
    // The node classes' collections before the asset ones, as a node has.
    static void RegisterChildCollections(ChildCollectionMap& collections);

    // The pixel width and height; 0 for an image without pixels.
    int32_t GetPixelSize(int8_t tinyId);
    float GetRepeat(int8_t tinyId);
    void SetRepeat(float value, int8_t tinyId);
};
