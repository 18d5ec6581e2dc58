#pragma once
// "scene": the script object of a presentation's root scene, the one
// object of its class in a world (published as `scene` and `Scene`). Beyond
// the asset script object it gives the background colour as a live Color
// object sharing the scene's value, the presentation object, the render
// percentage, whether the presentation loops, `clear` and the `layers`
// collection.
#include "Core/Component/Scene.h"
#include "Core/DOM/RootedScriptObject.h"
#include "Core/DOM/TypedAssetScriptObject.h"

#include <memory>

class ColorScriptObject;
class CPresentation;
class PresentationScriptObject;

class SceneScriptObject final : public TypedAssetScriptObject<SceneScriptObject, CScene> {
public:
    static constexpr const char* kScriptName = "scene";
    static constexpr int32_t kClassId = 0x1000001;
    static constexpr bool kConstructible = false;
    static constexpr const char16_t* kModule = u"Core\\DOM\\SceneScriptObject";
    static constexpr int32_t kWrongTypeLine = 118;

    // Makes and keeps the Color object (default colour) and the
    // presentation object; raises 0x80043C8C without them.
    SceneScriptObject(JSContext* context, JSObject* object);

    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);
    static void RegisterChildCollections(ChildCollectionMap& collections);

    // The presentation object answers for this presentation from now on.
    void SetPresentation(CPresentation* presentation);
    // Binds, then shares the scene's background colour with the Color object.
    void SetVirtualAsset(VAsset* asset) override;
    // A background colour assignment sees the script's value as it is.
    void SetPropertyById(int32_t id, JS::HandleValue value) override;

    JSObject* GetPresentationObject(int8_t tinyId);
    JSObject* GetBackgroundColor(int8_t tinyId);
    // The object must be a Color with a value; it becomes the one the scene
    // holds and shares its value with the background.
    void SetBackgroundColor(JSObject* value, int8_t tinyId);
    // The scene's layer list is emptied; its other children stay.
    void Clear();

    ColorScriptObject* GetColorObject() const;
    PresentationScriptObject* GetPresentationScriptObject() const;

private:
    // The Color object shares the scene's current colour value.
    void FollowSceneColour();

    std::unique_ptr<RootedScriptObject> color_;
    std::unique_ptr<RootedScriptObject> presentationObject_;
};
