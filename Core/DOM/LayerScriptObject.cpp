/*
 * Connects a script's layer object to the LayerPublishable behind it. The colour goes through a
 * held Color object that shares the data's value, while the numbers and the transparency flag go
 * through common getters and setters that receive the property's id. The constructor makes the
 * Color object with a default value, and SetVirtualAsset later ties it to the asset.
 */
#include "Core/DOM/LayerScriptObject.h"

#include "Core/DOM/ComponentConstruction.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/DOM/TypedDataObject.h"
#include "Core/VirtualAssets/LayerPublishable.h"

#include <utility>

namespace {

using Descriptor = ScriptPropertyDescriptor;

enum LayerProperty : int8_t {
    kX = 73,
    kY = 74,
    kPivotX = 75,
    kPivotY = 76,
    kWidth = 77,
    kHeight = 78,
    kOpacity = 80,
    kColor = 81,
    kTransparent = 82,
};

}  // namespace

LayerScriptObject::LayerScriptObject(JSContext* context, JSObject* object)
    : NodeScriptObjectImpl(context, object), color_(GetScriptContext(), kModule)
{
}

BaseScriptObject* LayerScriptObject::Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                            const JS::HandleValueArray& args)
{
    // Tag 0 is the script's own `new Layer(name, parent)`, which builds a component; any other tag
    // only wraps the given object.
    if (tag != 0)
        return Wrap(context, object);
    return ComponentConstruction::New(kClassId, context, object, args, kModule);
}

void LayerScriptObject::SetVirtualAsset(VAsset* asset)
{
    // The base call comes first because LayerData() finds the data through this object. With a
    // null asset the Color object keeps the value it had.
    NodeScriptObject::SetVirtualAsset(asset);
    if (asset)
        color_.Share(LayerData().GetColor());
}

LayerPublishable& LayerScriptObject::LayerData() const
{
    return TypedDataObject<LayerPublishable>(*this, kModule);
}

JSObject* LayerScriptObject::GetColor(int8_t)
{
    EnsureValid(true);
    return color_.GetJSObject();
}

void LayerScriptObject::SetColor(JSObject* value, int8_t)
{
    // LayerData() is evaluated before Assign runs, so if that lookup throws, the held Color object
    // has not been replaced. Assigning the object already held changes nothing.
    color_.Assign(GetJSContext(), value, LayerData(), &LayerPublishable::SetColor);
}

void LayerScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using L = LayerScriptObject;
    NodeScriptObjectImpl::RegisterProperties(properties);
    properties[kColor] =
        Make(u"color", ScriptValueType::Object, kHidden, static_cast<Descriptor::ObjectGetter>(&L::GetColor),
             static_cast<Descriptor::ObjectSetter>(&L::SetColor));
    const auto getNumber = static_cast<Descriptor::NumberGetter>(&L::GetFloat);
    const auto setNumber = static_cast<Descriptor::NumberSetter>(&L::SetFloat);
    // The opacity is taken as written, past 100 or below 0 too: drawing
    // keeps what it shows within full and none.
    const std::pair<LayerProperty, const char16_t*> numbers[] = {
        {kOpacity, u"opacity"}, {kX, u"x"},         {kY, u"y"},          {kPivotX, u"pivotx"},
        {kPivotY, u"pivoty"},   {kWidth, u"width"}, {kHeight, u"height"}};
    // All seven share one getter and one setter, so the id is what tells them apart: a read of
    // `width` arrives in GetFloat as 77.
    for (const auto& [id, name] : numbers)
        properties[id] = Make(name, ScriptValueType::Number, kHidden, getNumber, setNumber);
    properties[kTransparent] = Make(u"transparentBackground", ScriptValueType::Boolean, kHidden,
                                    static_cast<Descriptor::BooleanGetter>(&L::GetBool),
                                    static_cast<Descriptor::BooleanSetter>(&L::SetBool));
}
