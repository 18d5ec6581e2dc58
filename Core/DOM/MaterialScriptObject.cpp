/*
 * Connects a script's material object to the MaterialPublishable behind it and lets scripts add
 * and remove its images. Colours are Color objects held in colors_ and shared with the data once
 * an asset is set; the remaining properties go through common accessors chosen by value type. The
 * image methods check the receiver and the argument, then hand over to AddChild and RemoveChild.
 */
#include "Core/DOM/MaterialScriptObject.h"

#include "Core/DOM/ComponentConstruction.h"
#include "Core/DOM/ImageScriptObject.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/DOM/TypedDataObject.h"
#include "Core/DOM/ValueScriptArguments.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptNative.h"
#include "Core/VirtualAssets/MaterialPublishable.h"

#include <utility>

namespace {

using Descriptor = ScriptPropertyDescriptor;

enum MaterialProperty : int8_t {
    kDiffuse = 94,
    kSpecular = 95,
    kAmbient = 96,
    kEmissivePower = 97,
    kSpecularEnable = 98,
    kSpecularPower = 99,
    kOpacity = 100,
    kBlendMode = 101,
    kCulling = 102,
    kFillMode = 103,
};

// Given by position as specular 95, diffuse 94, ambient 96; the order follows the Ids struct and
// not the enum above.
constexpr LitColorObjects<MaterialPublishable>::Ids kColorIds{kSpecular, kDiffuse, kAmbient};

// The natives receive a plain BaseScriptObject, so a method called on an object of another class
// ends here in an exception instead of a bad cast.
MaterialScriptObject& MaterialOf(BaseScriptObject& self)
{
    auto* material = dynamic_cast<MaterialScriptObject*>(&self);
    if (!material)
        ThrowQVException(MaterialScriptObject::kModule, __LINE__, kScriptObjectError);
    return *material;
}

// An image argument: an object of no script class is script error 3, one of
// another class (a video too) error 2.
ImageScriptObject& ImageArgument(BaseScriptObject* argument)
{
    if (!argument)
        throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
    auto* image = dynamic_cast<ImageScriptObject*>(argument);
    if (!image)
        throw CScriptErrorException(CScriptErrorException::kTypeAssignment);
    return *image;
}

// addImage(index, image): exactly two arguments; the index is checked and
// not used; a null image makes the call do nothing.
bool AddImageNative(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Set before anything can fail, so each early return and each error leaves the result
    // undefined.
    args.rval().setUndefined();
    RunReportingErrors(context, [&] {
        int32_t unused = 0;
        JSObject* image = nullptr;
        // The arguments are read before `this` is looked at, so a bad argument list is dealt with
        // first, even on a wrong receiver.
        if (!ValueScriptArguments::TakeNumberAndObject(context, args, unused, image))
            return;
        BaseScriptObject* self = ScriptNative::NativeThis(context, args);
        if (!self)
            return;
        MaterialScriptObject& material = MaterialOf(*self);
        // The index plays no part in the call: addImage(0, image) and addImage(5, image) both
        // reach AddChild with the image alone. FromJSObject supplies the native object, and
        // ImageArgument turns a null or a wrong class into a script error before the material is
        // touched.
        material.AddChild(&ImageArgument(BaseScriptObject::FromJSObject(image)));
    });
    return true;
}

void RemoveImage(BaseScriptObject& self, BaseScriptObject* argument)
{
    // The receiver is checked before the argument, so when both are wrong the exception from
    // MaterialOf is the one raised. Unlike addImage, a null argument that gets here is script
    // error 3 and is not passed over.
    MaterialScriptObject& material = MaterialOf(self);
    material.RemoveChild(&ImageArgument(argument));
}

}  // namespace

MaterialScriptObject::MaterialScriptObject(JSContext* context, JSObject* object)
    : CheckedAssetScriptObjectImpl(context, object), colors_(GetScriptContext(), kModule, kColorIds)
{
}

BaseScriptObject* MaterialScriptObject::Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                               const JS::HandleValueArray& args)
{
    // Only tag 0 creates a new material from the script's arguments; other tags wrap the object
    // they are given.
    if (tag != 0)
        return Wrap(context, object);
    return ComponentConstruction::New(kClassId, context, object, args, kModule);
}

void MaterialScriptObject::SetVirtualAsset(VAsset* asset)
{
    // The base must take the asset first, because MaterialData() reaches the data through it. When
    // the asset is null, sharing is skipped and the Color objects keep their last values.
    CheckedAssetScriptObjectImpl::SetVirtualAsset(asset);
    if (asset)
        colors_.Share(MaterialData());
}

MaterialPublishable& MaterialScriptObject::MaterialData() const
{
    return TypedDataObject<MaterialPublishable>(*this, kModule);
}

JSObject* MaterialScriptObject::GetColor(int8_t tinyId)
{
    // Checked on each read: the Color objects live as long as this script object, so Get alone
    // would not notice a component that is no longer valid.
    EnsureValid(true);
    return colors_.Get(tinyId);
}

void MaterialScriptObject::SetColor(JSObject* value, int8_t tinyId)
{
    // MaterialData() is evaluated before Assign's body, so a failed lookup leaves the held colours
    // as they were. The id then picks the setter: 96 stores the new object as ambient and writes
    // through SetAmbient.
    colors_.Assign(GetJSContext(), value, MaterialData(), tinyId);
}

void MaterialScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using M = MaterialScriptObject;
    CheckedAssetScriptObjectImpl::RegisterProperties(properties);
    // Registers the three colours under the same ids that colors_ was built with. Both must use
    // kColorIds, or GetColor would be asked for an id it does not know and answer null.
    LitColorObjects<MaterialPublishable>::Register(properties, kColorIds,
                                                   static_cast<Descriptor::ObjectGetter>(&M::GetColor),
                                                   static_cast<Descriptor::ObjectSetter>(&M::SetColor));
    properties[kSpecularEnable] = Make(u"specularEnable", ScriptValueType::Boolean, kHidden,
                                       static_cast<Descriptor::BooleanGetter>(&M::GetBool),
                                       static_cast<Descriptor::BooleanSetter>(&M::SetBool));
    const auto getNumber = static_cast<Descriptor::NumberGetter>(&M::GetFloat);
    const auto setNumber = static_cast<Descriptor::NumberSetter>(&M::SetFloat);
    // Both percents are taken as written; drawing holds the shininess and
    // the opacity it uses to what GL takes.
    properties[kSpecularPower] = Make(u"specularPower", ScriptValueType::Number, kHidden, getNumber, setNumber);
    properties[kOpacity] = Make(u"opacity", ScriptValueType::Number, kHidden, getNumber, setNumber);
    properties[kEmissivePower] = Make(u"emissivePower", ScriptValueType::Number, kHidden, getNumber, setNumber);
    const auto getCode = static_cast<Descriptor::IntegerGetter>(&M::GetLong);
    const auto setCode = static_cast<Descriptor::IntegerSetter>(&M::SetLong);
    const std::pair<MaterialProperty, const char16_t*> codes[] = {
        {kCulling, u"culling"}, {kFillMode, u"fillMode"}, {kBlendMode, u"blendMode"}};
    // The three codes share GetLong and SetLong, and the id passed along selects the attribute, as
    // when `culling` arrives as 102.
    for (const auto& [id, name] : codes)
        properties[id] = Make(name, ScriptValueType::Integer, kHidden, getCode, setCode);
}

void MaterialScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    methods.push_back({"addImage", &AddImageNative, 2});
    methods.push_back({"removeImage", &ScriptNative::Function<&RemoveImage>, 1});
    CheckedAssetScriptObjectImpl::RegisterMethods(methods);
}

void MaterialScriptObject::RegisterChildCollections(ChildCollectionMap& collections)
{
    // Images and videos share the one collection; a material lists no other children.
    collections[0x1000020] = u"maps";
    // Both ids need the same name for images and videos to be listed together; a different name
    // here would split them into two collections.
    collections[0x1001020] = u"maps";
}
