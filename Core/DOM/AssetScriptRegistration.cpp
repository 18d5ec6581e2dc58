// What every component script class registers: the common properties, the
// child collections and the methods attach, detach and copy.
#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/AssetScriptObject.h"
#include "Core/DOM/DOMManager.h"
#include "Core/DOM/ScriptEnvironment.h"
#include "Core/DOM/ScriptHostAccess.h"
#include "Core/DOM/ScriptObjectReach.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/Presentation/Presentation.h"
#include "Core/ScriptEngine/ScriptNative.h"
#include "Core/VirtualAssets/VAsset.h"

namespace {

constexpr const char16_t* kAssetScriptRegistrationModule = u"Core\\DOM\\AssetScriptObject";
using Descriptor = ScriptPropertyDescriptor;

// The bound asset object of a method's argument; anything else is an
// invalid argument.
AssetScriptObject& ArgumentAsset(BaseScriptObject* argument)
{
    // A dynamic_cast of null gives null, so a null argument ends as the same script error as an
    // object of another kind.
    auto* asset = dynamic_cast<AssetScriptObject*>(argument);
    if (!asset)
        throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
    asset->EnsureValid(true);
    return *asset;
}

// Unlike a bad argument, a wrong receiver raises kScriptObjectError, not a script error; an
// unbound one fails in EnsureValid.
AssetScriptObject& SelfAsset(BaseScriptObject& self)
{
    auto* asset = dynamic_cast<AssetScriptObject*>(&self);
    if (!asset)
        ThrowQVException(kAssetScriptRegistrationModule, __LINE__, kScriptObjectError);
    asset->EnsureValid(true);
    return *asset;
}

// Whether `node` is `ancestor` or lies below it in the tree of virtual assets.
bool IsWithin(VAsset* node, const VAsset* ancestor)
{
    // Climbs from the node through its parents, counting the node itself. With A above B above C,
    // asking whether C is within A visits C, B, A and answers true; asking whether A is within C
    // visits A alone and answers false. A null node gives false.
    for (VAsset* walk = node; walk; walk = walk->GetAssetParent()) {
        if (walk == ancestor)
            return true;
    }
    return false;
}

void Attach(BaseScriptObject& self, BaseScriptObject* argument)
{
    // Both objects are checked before the tree is touched, so a failed check leaves it as it was.
    AssetScriptObject& parent = SelfAsset(self);
    AssetScriptObject& child = ArgumentAsset(argument);
    // A component never goes below itself.
    if (IsWithin(parent.GetVirtualAsset(), child.GetVirtualAsset()))
        throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
    child.LiveAsset().AttachToParent(&parent.LiveAsset(), false);
}

void Detach(BaseScriptObject& self, BaseScriptObject* argument)
{
    SelfAsset(self);
    ArgumentAsset(argument).LiveAsset().DetachFromParent();
}

// The copy's object is the script's alone, as the object of a component a
// script made with new is.
void ReleaseToScript(JSContext* context, VAsset* copy)
{
    const ScriptEnvironment* environment = ScriptHostAccess::EnvironmentOf(context);
    CPresentation* presentation = environment ? environment->presentation : nullptr;
    if (auto* world = presentation ? dynamic_cast<DOMManager*>(presentation->GetDOMManager()) : nullptr)
        world->ReleaseToScript(copy);
}

bool Copy(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Set first, so that a call that returns early or throws inside the lambda leaves undefined as
    // its result.
    args.rval().setUndefined();
    RunReportingErrors(context, [&] {
        BaseScriptObject* self = ScriptNative::NativeThis(context, args);
        if (!self)
            return;
        AssetScriptObject& source = SelfAsset(*self);
        // The component is duplicated first, then its script object is reached; script-assigned
        // properties live on the objects, so CopyScriptState has to carry them over separately.
        VAsset* duplicate = source.LiveAsset().Duplicate();
        auto* copy = dynamic_cast<AssetScriptObject*>(ScriptObjectReach::Reach(context, duplicate));
        if (!copy || !copy->GetJSObject())
            ThrowQVException(kAssetScriptRegistrationModule, __LINE__, kScriptObjectError);
        // Must come before the release: this call makes the copy's object the owner of the
        // duplicate, which then lives only as long as that object.
        copy->CopyScriptState(source);
        ReleaseToScript(context, duplicate);
        args.rval().setObject(*copy->GetJSObject());
    });
    return true;
}

}  // namespace

// The map key is the tiny id handed to each getter and setter. As a signed byte 146 becomes -110
// and 149 becomes -107, so any lookup must use the same narrowed value.
void AssetScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using A = AssetScriptObject;
    // Ids above 127 are one byte all the same.
    properties[static_cast<int8_t>(146)] =
        Make(u"id", ScriptValueType::Integer, kHiddenReadOnly, static_cast<Descriptor::IntegerGetter>(&A::GetId));
    properties[static_cast<int8_t>(147)] =
        Make(u"type", ScriptValueType::Text, kHiddenReadOnly, static_cast<Descriptor::TextGetter>(&A::GetType));
    properties[static_cast<int8_t>(148)] =
        Make(u"parent", ScriptValueType::Object, kHiddenReadOnly, static_cast<Descriptor::ObjectGetter>(&A::GetParent));
    properties[static_cast<int8_t>(149)] = Make(u"context", ScriptValueType::Object, kHiddenReadOnly,
                                                static_cast<Descriptor::ObjectGetter>(&A::GetContext));
    properties[29] = Make(u"contextType", ScriptValueType::Integer, kHidden,
                          static_cast<Descriptor::IntegerGetter>(&A::GetContextType),
                          static_cast<Descriptor::IntegerSetter>(&A::SetContextType));
    // Name and active use the generic attribute accessors, which find their attribute by the tiny
    // id: 23 and 22 must stay the low bytes of the attribute ids. The casts also pick the
    // accessor's type, which must agree with the ScriptValueType given.
    properties[23] = Make(u"name", ScriptValueType::Text, kHidden, static_cast<Descriptor::TextGetter>(&A::GetString),
                          static_cast<Descriptor::TextSetter>(&A::SetString));
    properties[22] = Make(u"active", ScriptValueType::Boolean, kHidden,
                          static_cast<Descriptor::BooleanGetter>(&A::GetBool),
                          static_cast<Descriptor::BooleanSetter>(&A::SetBool));
}

// The map sorts by type code, so scripts meet music, tracks, behaviors, sounds, whatever the order
// of these lines. Pending collections are tracked as bits of a 32-bit field, so a class's map, its
// own additions included, has room for 32 entries.
void AssetScriptObject::RegisterChildCollections(ChildCollectionMap& collections)
{
    collections[0x1000400] = u"behaviors";
    collections[0x1000200] = u"tracks";
    collections[0x3000800] = u"sounds";
    collections[0x1000100] = u"music";
}

void AssetScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    methods.push_back({"attach", &ScriptNative::Function<&Attach>, 0});
    methods.push_back({"detach", &ScriptNative::Function<&Detach>, 0});
    // Registered as a raw native, without the Function wrapper, because it sets its own return
    // value and needs the context to reach the new object.
    methods.push_back({"copy", &Copy, 0});
}
