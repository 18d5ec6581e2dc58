/*
 * Connects a camera's script properties to its CameraPublishable. Binding an asset shares the
 * data's fog colour and look-at point with two live value objects; reads hand out those same
 * objects, and assignments pass through them to the publishable's setters. The numbers and flags
 * have no code of their own here: they are registered with accessors inherited from the node
 * class, which tell them apart by property id.
 */
#include "Core/DOM/CameraScriptObject.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/VirtualAssets/CameraPublishable.h"

#include <utility>

namespace {

using Descriptor = ScriptPropertyDescriptor;

// Each id is the key in the property map and comes back to the accessors as tinyId, so the values
// must stay distinct and fit in an int8_t.
enum CameraProperty : int8_t {
    kLookAtPoint = 61,
    kLookAtLock = 62,
    kFieldOfView = 63,
    kFogNear = 64,
    kFogFar = 65,
    kFogColor = 66,
    kFogEnable = 67,
    kFogMode = 68,
    kClipNear = 69,
    kClipFar = 70,
    kOrthographic = 71,
};

}  // namespace

CameraScriptObject::CameraScriptObject(JSContext* context, JSObject* object)
    : NodeScriptObjectImpl(context, object), fogColor_(GetScriptContext(), kModule),
      lookAtPoint_(GetScriptContext(), kModule)
{
}

void CameraScriptObject::SetVirtualAsset(VAsset* asset)
{
    // The base binds first because CameraData() reads the data object through that binding. A null
    // asset stops after this call, since there is no camera data to share from.
    NodeScriptObject::SetVirtualAsset(asset);
    if (!asset)
        return;
    CameraPublishable& data = CameraData();
    fogColor_.Share(data.GetFogColor());
    lookAtPoint_.Share(data.GetLookAtPoint());
}

CameraPublishable& CameraScriptObject::CameraData() const
{
    EnsureValid(true);
    // The cast gives null both for an absent data object and for one of another type, so both end
    // in the same error and callers can use the reference unchecked.
    auto* data = dynamic_cast<CameraPublishable*>(GetDataObject());
    if (!data)
        ThrowQVException(kModule, __LINE__, kScriptObjectError);
    return *data;
}

JSObject* CameraScriptObject::GetLiveObject(int8_t tinyId)
{
    EnsureValid(true);
    // Any id but fogColor answers the look-at point; a third live property would need its own
    // branch here and in the setter.
    return tinyId == kFogColor ? fogColor_.GetJSObject() : lookAtPoint_.GetJSObject();
}

void CameraScriptObject::SetLiveObject(JSObject* value, int8_t tinyId)
{
    // Fetched before either Assign, so a camera without usable data throws while both live objects
    // are still unchanged.
    CameraPublishable& data = CameraData();
    if (tinyId == kFogColor)
        fogColor_.Assign(GetJSContext(), value, data, &CameraPublishable::SetFogColor);
    else
        lookAtPoint_.Assign(GetJSContext(), value, data, &CameraPublishable::SetLookAtPoint);
}

void CameraScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using C = CameraScriptObject;
    // The node's entries go in first, so a camera entry under the same id would replace the node's
    // and not the other way round.
    NodeScriptObjectImpl::RegisterProperties(properties);
    const auto getLive = static_cast<Descriptor::ObjectGetter>(&C::GetLiveObject);
    const auto setLive = static_cast<Descriptor::ObjectSetter>(&C::SetLiveObject);
    properties[kFogColor] = Make(u"fogColor", ScriptValueType::Object, kHidden, getLive, setLive);
    properties[kLookAtPoint] = Make(u"lookAtPoint", ScriptValueType::Object, kHidden, getLive, setLive);

    const auto getNumber = static_cast<Descriptor::NumberGetter>(&C::GetFloat);
    const auto setNumber = static_cast<Descriptor::NumberSetter>(&C::SetFloat);
    properties[kClipNear] = Make(u"clipNear", ScriptValueType::Number, kHidden, getNumber, setNumber);
    properties[kClipFar] = Make(u"clipFar", ScriptValueType::Number, kHidden, getNumber, setNumber);
    properties[kFieldOfView] = Make(u"fov", ScriptValueType::Number, kHidden, getNumber, setNumber);

    const auto getFlag = static_cast<Descriptor::BooleanGetter>(&C::GetBool);
    const auto setFlag = static_cast<Descriptor::BooleanSetter>(&C::SetBool);
    properties[kOrthographic] = Make(u"orthographic", ScriptValueType::Boolean, kHidden, getFlag, setFlag);

    properties[kFogNear] = Make(u"fogNear", ScriptValueType::Number, kHidden, getNumber, setNumber);
    properties[kFogFar] = Make(u"fogFar", ScriptValueType::Number, kHidden, getNumber, setNumber);
    properties[kFogMode] = Make(u"fogMode", ScriptValueType::Integer, kHidden,
                                static_cast<Descriptor::IntegerGetter>(&C::GetLong),
                                static_cast<Descriptor::IntegerSetter>(&C::SetLong));
    properties[kFogEnable] = Make(u"fogEnable", ScriptValueType::Boolean, kHidden, getFlag, setFlag);
    properties[kLookAtLock] = Make(u"lookAtLock", ScriptValueType::Boolean, kHidden, getFlag, setFlag);
}
