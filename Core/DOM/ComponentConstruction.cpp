/*
 * Turns a script's constructor call into a named, attached component: the arguments are read
 * first, then the object is made, then name and parent are applied. New runs the whole chain,
 * while Read and Finish can also be called around an object made some other way.
 */
#include "Core/DOM/ComponentConstruction.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/AssetScriptObject.h"
#include "Core/DOM/ValueScriptArguments.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptValue.h"
#include "Core/VirtualAssets/VAsset.h"

namespace {
constexpr int8_t kNameAttribute = 23;
}  // namespace

namespace ComponentConstruction {

Arguments Read(JSContext* context, const JS::HandleValueArray& args)
{
    Arguments read;
    if (args.length() > 0 && ValueScriptArguments::SetsComponent(args[0]))
        read.name = ScriptValue::ToString(context, args[0]);
    if (args.length() > 1 && args[1].isObject())
        read.parent = dynamic_cast<AssetScriptObject*>(BaseScriptObject::FromJSObject(&args[1].toObject()));
    if (read.parent)
        read.parent->EnsureValid(true);
    return read;
}

AssetScriptObject* Finish(AssetScriptObject* made, const Arguments& arguments, const char16_t* module)
{
    if (!made)
        ThrowQVException(module, __LINE__, kScriptObjectError);
    // Named before the attach, so whatever the attach sets off already finds the component under
    // its script name.
    if (!arguments.name.IsEmpty())
        made->SetString(arguments.name, kNameAttribute);
    if (arguments.parent)
        made->LiveAsset().AttachToParent(&arguments.parent->LiveAsset(), false);
    return made;
}

AssetScriptObject* New(uint32_t typeCode, JSContext* context, JS::HandleObject object,
                       const JS::HandleValueArray& args, const char16_t* module)
{
    Arguments arguments = Read(context, args);
    // The name is used twice: CreateAsset needs it to recognise a library item, and Finish sets it
    // on the result.
    return Finish(AssetScriptObject::CreateAsset(typeCode, arguments.name, context, object), arguments, module);
}

}  // namespace ComponentConstruction
