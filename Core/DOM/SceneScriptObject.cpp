/*
 * Binds the root scene to scripts and keeps two helper objects for it, a Color and the
 * presentation object, both rooted from construction on. The Color shares the scene's own colour
 * value: FollowSceneColour brings it into line when an asset is bound and again at each read of
 * backgroundColor. An assignment works the other way, making the script's Color the kept one and
 * giving its value to the scene. SetPresentation has to be called before the presentation object
 * can answer scripts.
 */
#include "Core/DOM/SceneScriptObject.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/ColorScriptObject.h"
#include "Core/DOM/PresentationScriptObject.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptNative.h"
#include "Core/VirtualAssets/ScenePublishable.h"

namespace {

using Descriptor = ScriptPropertyDescriptor;
constexpr int8_t kBackgroundColorId = 37;
constexpr int8_t kRenderPercentageId = 38;
constexpr int8_t kLoopPresentationId = 39;
// 162 does not fit in int8_t and wraps to -94, which is the key the property is stored under; a
// comparison with plain 162 would fail.
constexpr int8_t kPresentationId = static_cast<int8_t>(162);

[[noreturn]] void Raise(int32_t line)
{
    ThrowQVException(SceneScriptObject::kModule, line, kScriptObjectError);
}

std::unique_ptr<RootedScriptObject> Keep(JSContext* context, BaseScriptObject* made, int32_t line)
{
    // Raising here means a constructed scene object has both holders filled, which the getters
    // below rely on when they dereference them unchecked. The line passed in tells which of the
    // two failed.
    if (!made || !made->GetJSObject())
        Raise(line);
    return std::make_unique<RootedScriptObject>(context, made);
}

void ClearNative(BaseScriptObject& self)
{
    auto* scene = dynamic_cast<SceneScriptObject*>(&self);
    if (!scene)
        Raise(__LINE__);
    scene->Clear();
}

}  // namespace

SceneScriptObject::SceneScriptObject(JSContext* context, JSObject* object) : TypedAssetScriptObject(context, object)
{
    color_ = Keep(context, ColorScriptObject::NewObject(GetScriptContext(), nullptr), __LINE__);
    presentationObject_ = Keep(context, PresentationScriptObject::NewObject(GetScriptContext(), nullptr), __LINE__);
}

BaseScriptObject* SceneScriptObject::Create(int32_t, JSContext* context, JS::HandleObject object,
                                            const JS::HandleValueArray&)
{
    return Wrap(context, object);
}

void SceneScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using S = SceneScriptObject;
    // The base's entries go in first, so if an id is used by both, the scene's entry is the one
    // that stays.
    AssetScriptObject::RegisterProperties(properties);
    properties[kPresentationId] = Make(u"presentation", ScriptValueType::Object, kHiddenReadOnly,
                                       static_cast<Descriptor::ObjectGetter>(&S::GetPresentationObject));
    properties[kBackgroundColorId] = Make(u"backgroundColor", ScriptValueType::Object, kHidden,
                                          static_cast<Descriptor::ObjectGetter>(&S::GetBackgroundColor),
                                          static_cast<Descriptor::ObjectSetter>(&S::SetBackgroundColor));
    properties[kRenderPercentageId] = Make(u"renderPercentage", ScriptValueType::Number, kHidden,
                                           static_cast<Descriptor::NumberGetter>(&S::GetFloat),
                                           static_cast<Descriptor::NumberSetter>(&S::SetFloat));
    properties[kLoopPresentationId] = Make(u"loopPresentation", ScriptValueType::Boolean, kHidden,
                                           static_cast<Descriptor::BooleanGetter>(&S::GetBool),
                                           static_cast<Descriptor::BooleanSetter>(&S::SetBool));
}

void SceneScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    methods.push_back({"clear", &ScriptNative::Function<&ClearNative>, 0});
    AssetScriptObject::RegisterMethods(methods);
}

void SceneScriptObject::RegisterChildCollections(ChildCollectionMap& collections)
{
    AssetScriptObject::RegisterChildCollections(collections);
    collections[0x3000002] = u"layers";
}

ColorScriptObject* SceneScriptObject::GetColorObject() const
{
    // Null is possible even with a holder: the native may already be deleted during the world's
    // teardown, or be of another class.
    return color_ ? color_->As<ColorScriptObject>() : nullptr;
}

PresentationScriptObject* SceneScriptObject::GetPresentationScriptObject() const
{
    return presentationObject_ ? presentationObject_->As<PresentationScriptObject>() : nullptr;
}

void SceneScriptObject::SetPresentation(CPresentation* presentation)
{
    PresentationScriptObject* object = GetPresentationScriptObject();
    if (!object)
        Raise(__LINE__);
    object->SetPresentation(presentation);
}

void SceneScriptObject::SetVirtualAsset(VAsset* asset)
{
    // The base has to bind the asset first, because FollowSceneColour reads the data object. With
    // a null asset the Color keeps the value it has.
    TypedAssetScriptObject::SetVirtualAsset(asset);
    if (asset)
        FollowSceneColour();
}

void SceneScriptObject::FollowSceneColour()
{
    auto* data = dynamic_cast<ScenePublishable*>(GetDataObject());
    ColorScriptObject* color = GetColorObject();
    // A scene without a colour value keeps the object's own.
    if (!data || !color || !data->GetBackgroundColor().Get())
        return;
    // Compares the identity of the shared values, not their colours: two separate values of the
    // same red still differ, and the Color must switch to the scene's for later edits to reach it.
    if (color->GetValue().Get() != data->GetBackgroundColor().Get())
        color->SetValue(data->GetBackgroundColor());
}

void SceneScriptObject::SetPropertyById(int32_t id, JS::HandleValue value)
{
    // Only the background colour gets this check, made before the base class handles the value;
    // every other property goes straight on. Assigning null leaves the colour alone, while
    // assigning 5 is a type error.
    if (static_cast<int8_t>(id) == kBackgroundColorId) {
        // Null and undefined change nothing; any value but an object cannot
        // be a Color.
        if (value.isNullOrUndefined())
            return;
        if (!value.isObject())
            throw CScriptErrorException(CScriptErrorException::kTypeAssignment);
    }
    TypedAssetScriptObject::SetPropertyById(id, value);
}

JSObject* SceneScriptObject::GetPresentationObject(int8_t)
{
    EnsureValid(true);
    return presentationObject_->GetJSObject();
}

JSObject* SceneScriptObject::GetBackgroundColor(int8_t)
{
    EnsureValid(true);
    // The scene may have been given a new colour value since.
    FollowSceneColour();
    // The same JSObject is returned until another Color is assigned, so a script that keeps it
    // goes on seeing the scene's colour.
    return color_->GetJSObject();
}

void SceneScriptObject::SetBackgroundColor(JSObject* value, int8_t)
{
    ColorScriptObject* assigned = ColorScriptObject::Of(value);
    // Both checks on the argument come before the scene is touched, so a refused assignment leaves
    // the colour and the kept object as they were.
    if (!assigned)
        throw CScriptErrorException(CScriptErrorException::kTypeAssignment);
    // The class's prototype holds no colour for the scene to draw with.
    if (!assigned->HasValue())
        throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
    EnsureValid(true);
    auto* data = dynamic_cast<ScenePublishable*>(GetDataObject());
    if (!data)
        Raise(__LINE__);
    // Assigning the Color already kept, as in scene.backgroundColor = scene.backgroundColor,
    // changes nothing.
    if (assigned == GetColorObject())
        return;
    // Replacing the holder drops the root on the former Color and keeps the assigned object
    // itself. The scene then gets that object's value, so the next FollowSceneColour finds both
    // the same and leaves them.
    color_ = std::make_unique<RootedScriptObject>(GetJSContext(), assigned);
    data->SetBackgroundColor(assigned->GetValue());
}

void SceneScriptObject::Clear()
{
    GetComponent().ClearLayers();
}
