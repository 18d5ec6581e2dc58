#include "Core/DOM/ModelScriptObject.h"

#include "Common/Code/HResult.h"
#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Material.h"
#include "Core/Component/Model.h"
#include "Core/DOM/AssetScriptObjectStore.h"
#include "Core/DOM/ComponentConstruction.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/DOM/ValueScriptArguments.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptNative.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/RefCounted.h"
#include "Core/VirtualAssets/VAsset.h"

namespace {

constexpr const char16_t* kModelScriptObjectModule = ModelScriptObject::kModule;
constexpr int8_t kOpacityAttribute = 93;
// How long a model a script makes lives: as long as its presentation.
constexpr int32_t kScriptMadeDuration = 0x7FFFFFEB;
using Descriptor = ScriptPropertyDescriptor;

[[noreturn]] void Raise(int32_t line, HRESULT code = kScriptObjectError)
{
    ThrowQVException(kModelScriptObjectModule, line, code);
}

[[noreturn]] void Invalid()
{
    throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
}

ModelScriptObject* ModelThis(JSContext* context, const JS::CallArgs& args)
{
    return dynamic_cast<ModelScriptObject*>(ScriptNative::NativeThis(context, args));
}

// swapMaterial(subset, material): exactly two arguments; a null material
// makes the call do nothing.
bool SwapMaterialNative(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    RunReportingErrors(context, [&] {
        int32_t subset = 0;
        JSObject* argument = nullptr;
        if (!ValueScriptArguments::TakeNumberAndObject(context, args, subset, argument))
            return;
        ModelScriptObject* self = ModelThis(context, args);
        if (!self)
            return;
        auto* material = dynamic_cast<AssetScriptObject*>(BaseScriptObject::FromJSObject(argument));
        if (!material || material->GetClassId() != kTypeMaterial)
            throw CScriptErrorException(CScriptErrorException::kTypeAssignment);
        if (JSObject* old = self->SwapMaterial(subset, *material))
            args.rval().setObject(*old);
    });
    return true;
}

// createPrimitive(kind, unused, detail, extra): exactly four numbers.
bool CreatePrimitiveNative(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setUndefined();
    RunReportingErrors(context, [&] {
        if (args.length() != 4)
            throw CScriptErrorException(CScriptErrorException::kArgumentCount);
        int32_t numbers[4] = {};
        for (unsigned i = 0; i < 4; ++i)
            numbers[i] = ValueScriptArguments::ToCheckedInt(context, args[i]);
        if (ModelScriptObject* self = ModelThis(context, args))
            self->CreatePrimitive(numbers[0], numbers[2], numbers[3]);
    });
    return true;
}

// Text models are not made: the call does nothing, whatever it is given.
bool CreateTextNative(JSContext*, unsigned argc, JS::Value* vp)
{
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

}  // namespace

BaseScriptObject* ModelScriptObject::Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                            const JS::HandleValueArray& args)
{
    if (tag != 0)
        return Wrap(context, object);
    ComponentConstruction::Arguments arguments = ComponentConstruction::Read(context, args);
    AssetScriptObject* made = CreateFromLibrary(arguments.name, context, object);
    if (!made)
        made = NewModelWithMaterial(arguments.name, context, object);
    return ComponentConstruction::Finish(made, arguments, kModelScriptObjectModule);
}

AssetScriptObject* ModelScriptObject::NewModelWithMaterial(WideString& name, JSContext* context,
                                                           JS::HandleObject object)
{
    AssetScriptObject* model = CreateAsset(kTypeModel, name, context, object);
    if (!model)
        Raise(__LINE__);
    WideString noName;
    JS::RootedObject newObject(context);
    AssetScriptObject* material = CreateAsset(kTypeMaterial, noName, context, newObject);
    if (!material)
        Raise(__LINE__, E_FAIL);
    VAsset* modelAsset = model->GetVirtualAsset();
    VAsset* materialAsset = material->GetVirtualAsset();
    modelAsset->GetTimeAspect().SetDuration(kScriptMadeDuration);
    materialAsset->GetTimeAspect().SetDuration(kScriptMadeDuration);
    modelAsset->AddChild(materialAsset);
    materialAsset->AttachComponentToParent();
    return model;
}

CModel& ModelScriptObject::Model() const
{
    auto* model = dynamic_cast<CModel*>(&Node());
    if (!model)
        Raise(__LINE__);
    return *model;
}

JSObject* ModelScriptObject::SwapMaterial(int32_t subset, AssetScriptObject& material)
{
    CModel& model = Model();
    material.EnsureValid(true);
    const size_t subsets = model.GetModelBuffer().GetSubsets().size();
    if (subset < 0 || static_cast<size_t>(subset) >= subsets)
        Invalid();
    VAsset* modelAsset = GetVirtualAsset();
    CMaterial* serving = model.FindMeshEntry(subset);
    VAsset* oldAsset = serving ? serving->GetVirtualAsset() : nullptr;
    // The model's default material is no child of it to give up.
    if (!oldAsset || oldAsset->GetAssetParent() != modelAsset)
        Raise(__LINE__);
    VAsset* newAsset = material.GetVirtualAsset();
    auto* incoming = dynamic_cast<CMaterial*>(newAsset->GetComponent());
    if (!incoming)
        Raise(__LINE__);
    // The tree links a child once: a material of this model, the serving
    // one too, cannot join it again. Refused before anything changes.
    if (newAsset->GetAssetParent() == modelAsset ||
        !modelAsset->GetAssetNode().CanTakeChild(&newAsset->GetAssetNode()))
        Raise(__LINE__);
    // A material linked elsewhere moves: its old parent lets it go (an old
    // model's subset falls back to that model's default material) before
    // it takes this subset's number.
    newAsset->DetachFromParent();
    incoming->SetSubsetIndex(subset);
    // The new material joins the model, then the old one leaves, giving the
    // subset back to the default material; the new material's component
    // takes it from there.
    modelAsset->AddChild(newAsset);
    modelAsset->RemoveChild(oldAsset);
    newAsset->AttachComponentToParent();
    auto* oldObject = dynamic_cast<AssetScriptObject*>(ObjectOf(oldAsset));
    if (!oldObject || !oldObject->GetJSObject())
        Raise(__LINE__);
    return oldObject->GetJSObject();
}

void ModelScriptObject::CreatePrimitive(int32_t kind, int32_t detail, int32_t extra)
{
    CModel& model = Model();
    if (kind < 1 || kind > 5)
        return;
    CModel* made = nullptr;
    ThrowIfFailed(CComponentFactory::Instance().CreatePrimitiveModel(static_cast<int32_t>(model.GetPlayerId()),
                                                                     model.GetPresentationId(), &made, kind, detail,
                                                                     extra),
                  kModelScriptObjectModule, __LINE__, kScriptObjectError);
    if (!made)
        Raise(__LINE__);
    // The temporary model leaves with the old geometry.
    const RefHolder<IAssetComponent> temporary(made);
    model.SwapGeometry(*made);
}

void ModelScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    NodeScriptObjectImpl::RegisterProperties(properties);
    // Taken as written, past 100 or below 0 too: drawing keeps what it
    // shows within full and none.
    properties[kOpacityAttribute] =
        Make(u"opacity", ScriptValueType::Number, kHidden,
             static_cast<Descriptor::NumberGetter>(&ModelScriptObject::GetFloat),
             static_cast<Descriptor::NumberSetter>(&ModelScriptObject::SetFloat));
}

void ModelScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    methods.push_back({"swapMaterial", &SwapMaterialNative, 3});
    methods.push_back({"createPrimitive", &CreatePrimitiveNative, 4});
    methods.push_back({"createText", &CreateTextNative, 5});
    NodeScriptObjectImpl::RegisterMethods(methods);
}

void ModelScriptObject::RegisterChildCollections(ChildCollectionMap& collections)
{
    collections[kTypeMaterial] = u"materials";
    NodeScriptObjectImpl::RegisterChildCollections(collections);
}
