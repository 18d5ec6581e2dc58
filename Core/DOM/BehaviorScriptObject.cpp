#include "Core/DOM/BehaviorScriptObject.h"

#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptValue.h"
#include "Core/VirtualAssets/VAsset.h"

namespace {

constexpr int32_t kNameId = 23;
constexpr int8_t kMouseEventsId = static_cast<int8_t>(154);
// "An empty Behavior Asset is not valid. ..."
constexpr int32_t kEmptyBehavior = 7;

// The component object the second argument names; null for none (absent,
// null, undefined, or an object of no script class). A script object that
// is no component's is an invalid argument.
AssetScriptObject* ParentArgument(const JS::HandleValueArray& args)
{
    if (args.length() < 2 || !args[1].isObject())
        return nullptr;
    BaseScriptObject* native = BaseScriptObject::FromJSObject(&args[1].toObject());
    if (!native)
        return nullptr;
    auto* parent = dynamic_cast<AssetScriptObject*>(native);
    if (!parent)
        throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
    parent->EnsureValid(true);
    return parent;
}

}  // namespace

BaseScriptObject* BehaviorScriptObject::Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                               const JS::HandleValueArray& args)
{
    if (tag != 0)
        return Wrap(context, object);
    return MakeFromScript(context, object, args);
}

AssetScriptObject* BehaviorScriptObject::MakeFromScript(JSContext* context, JS::HandleObject object,
                                                   const JS::HandleValueArray& args)
{
    WideString name;
    if (args.length() > 0 && (args[0].isString() || args[0].isNumber() || args[0].isBoolean()))
        name = ScriptValue::ToString(context, args[0]);
    AssetScriptObject* parent = ParentArgument(args);
    AssetScriptObject* made = CreateFromLibrary(name, context, object);
    if (!made)
        throw CScriptErrorException(kEmptyBehavior);
    // From here the JSObject owns its native, also when a later step fails;
    // and the behavior's script, run when it is placed, finds its scope bound.
    BaseScriptObject::SetPrivate(object, made);
    if (!name.IsEmpty())
        made->SetString(name, kNameId);
    // Placed for real, so its script runs and the parent's object lists it.
    if (parent)
        made->LiveAsset().AttachToParent(&parent->LiveAsset(), false);
    return made;
}

void BehaviorScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using B = BehaviorScriptObject;
    AssetScriptObject::RegisterProperties(properties);
    properties[kMouseEventsId] =
        Make(u"mouseEvents", ScriptValueType::Boolean, kHidden,
             static_cast<ScriptPropertyDescriptor::BooleanGetter>(&B::GetMouseEvents),
             static_cast<ScriptPropertyDescriptor::BooleanSetter>(&B::SetMouseEvents));
}

bool BehaviorScriptObject::GetMouseEvents(int8_t)
{
    return GetComponent().IsInteractive();
}

void BehaviorScriptObject::SetMouseEvents(bool value, int8_t)
{
    GetComponent().SetInteractive(value);
}
