#include "Core/ScriptEngine/ScriptClassSupport.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/ScriptEngine/BaseScriptObject.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/ScriptContext.h"

namespace ScriptClassSupport {

void Raise(int32_t line)
{
    ThrowQVException(u".\\Core\\ScriptEngine\\BaseScriptObjectImpl", line, static_cast<HRESULT>(0x80043C8C));
}

int32_t ConstructionTag(JSObject* object)
{
    if (!object)
        return 3;
    const uintptr_t tag = BaseScriptObject::GetPrivateValue(object);
    if (tag > 3)
        Raise(488);
    return static_cast<int32_t>(tag);
}

JSObject* RegisteredPrototype(ScriptContext& context, int32_t classId)
{
    BaseScriptObject* prototype = nullptr;
    if (!ScriptContext::GetGlobal(&context).FindClassPrototype(classId, &prototype) || !prototype)
        return nullptr;
    return prototype->GetJSObject();
}

void DefineMethods(JSContext* context, JS::HandleObject prototype, const ScriptMethodList& methods)
{
    for (const ScriptMethodDescriptor& method : methods) {
        if (!JS_DefineFunction(context, prototype, method.name, method.native, method.argumentCount, 0)) {
            JS_ClearPendingException(context);
            Raise(241);
        }
    }
}

JSObject* DefineNamedObject(JSContext* context, JS::HandleObject parent, const char* name, const JSClass* jsClass,
                            JS::HandleObject prototype)
{
    JS::RootedObject object(context, JS_NewObjectWithGivenProto(context, jsClass, prototype));
    if (!object || !JS_DefineProperty(context, parent, name, object, JSPROP_ENUMERATE | JSPROP_PERMANENT)) {
        JS_ClearPendingException(context);
        return nullptr;
    }
    return object;
}

}  // namespace ScriptClassSupport
