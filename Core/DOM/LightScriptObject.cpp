/*
 * Connects a script's light object to the LightPublishable behind it. Its three colours are held
 * as Color objects in colors_, which picks one by tiny id, and the other properties go through
 * common integer and number accessors. The Color objects exist from construction with default
 * values and share the light's own colours once SetVirtualAsset has been given an asset.
 */
#include "Core/DOM/LightScriptObject.h"

#include "Core/DOM/ComponentConstruction.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/DOM/TypedDataObject.h"
#include "Core/VirtualAssets/LightPublishable.h"

#include <utility>

namespace {

using Descriptor = ScriptPropertyDescriptor;

enum LightProperty : int8_t {
    kSource = 83,
    kDiffuse = 84,
    kSpecular = 85,
    kAmbient = 86,
    kRange = 87,
    kBrightness = 88,
    kInnerConeAngle = 89,
    kOuterConeAngle = 90,
    kLinearFade = 91,
    kExpFade = 92,
};

// Filled by position as specular, diffuse, ambient, which is not the enum's order. All three are
// int8_t, so a swap would still compile but would tie a property to the wrong colour.
constexpr LitColorObjects<LightPublishable>::Ids kColorIds{kSpecular, kDiffuse, kAmbient};

}  // namespace

LightScriptObject::LightScriptObject(JSContext* context, JSObject* object)
    : NodeScriptObjectImpl(context, object), colors_(GetScriptContext(), kModule, kColorIds)
{
}

BaseScriptObject* LightScriptObject::Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                            const JS::HandleValueArray& args)
{
    // A tag other than 0 wraps the given object; tag 0 makes a new light from the script's
    // arguments.
    if (tag != 0)
        return Wrap(context, object);
    return ComponentConstruction::New(kClassId, context, object, args, kModule);
}

void LightScriptObject::SetVirtualAsset(VAsset* asset)
{
    // Must run before LightData(), which finds the data through this object's asset.
    NodeScriptObject::SetVirtualAsset(asset);
    if (asset)
        colors_.Share(LightData());
}

LightPublishable& LightScriptObject::LightData() const
{
    return TypedDataObject<LightPublishable>(*this, kModule);
}

JSObject* LightScriptObject::GetColor(int8_t tinyId)
{
    // Validity is checked before the lookup, since the Color objects belong to this script object
    // and would be answered even without a usable component.
    EnsureValid(true);
    return colors_.Get(tinyId);
}

void LightScriptObject::SetColor(JSObject* value, int8_t tinyId)
{
    // The id selects both the held object and the data's setter: 84 replaces the diffuse Color
    // object and writes through SetDiffuse. An id outside the three does nothing.
    colors_.Assign(GetJSContext(), value, LightData(), tinyId);
}

void LightScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using L = LightScriptObject;
    NodeScriptObjectImpl::RegisterProperties(properties);
    LitColorObjects<LightPublishable>::Register(properties, kColorIds,
                                                static_cast<Descriptor::ObjectGetter>(&L::GetColor),
                                                static_cast<Descriptor::ObjectSetter>(&L::SetColor));
    properties[kSource] = Make(u"source", ScriptValueType::Integer, kHidden,
                               static_cast<Descriptor::IntegerGetter>(&L::GetLong),
                               static_cast<Descriptor::IntegerSetter>(&L::SetLong));
    const auto getNumber = static_cast<Descriptor::NumberGetter>(&L::GetFloat);
    // Registered without a setter and so kept out of the list below, whose entries are all
    // writable.
    properties[kRange] = Make(u"range", ScriptValueType::Number, kHiddenReadOnly, getNumber);
    const auto setNumber = static_cast<Descriptor::NumberSetter>(&L::SetFloat);
    const std::pair<LightProperty, const char16_t*> numbers[] = {{kInnerConeAngle, u"innerConeAngle"},
                                                                 {kOuterConeAngle, u"outerConeAngle"},
                                                                 {kBrightness, u"brightness"},
                                                                 {kLinearFade, u"linearFade"},
                                                                 {kExpFade, u"expFade"}};
    for (const auto& [id, name] : numbers)
        properties[id] = Make(name, ScriptValueType::Number, kHidden, getNumber, setNumber);
}
