#include "Core/ScriptEngine/GlobalScriptObject.h"

#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptErrorTable.h"

GlobalScriptObject::GlobalScriptObject(MainScriptContext& mainContext, JSObject* global)
    : BaseScriptObject(mainContext, global), mainContext_(mainContext)
{
    SetErrorTable(ScriptErrorTable::Rows(), ScriptErrorTable::kRowCount);
    SetPrivate(global, this);
}

GlobalScriptObject::~GlobalScriptObject() = default;

const JSClass* GlobalScriptObject::Class() noexcept
{
    // The first application slot of a global holds the native object.
    static const JSClass global = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};
    return &global;
}

void GlobalScriptObject::ReportToHost(int32_t errorNumber, int32_t reserved, const WideString& message,
                                      const WideString& fileName, int32_t reserved2, int32_t line)
{
    if (errorSink_)
        errorSink_->ReportScriptError(errorNumber, reserved, message, fileName, reserved2, line);
}

void GlobalScriptObject::SetErrorTable(const char* const* rows, uint32_t rowCount) noexcept
{
    errorRows_ = rows;
    errorRowCount_ = rows ? rowCount : 0;
}

WideString GlobalScriptObject::GetErrorMessage(uint32_t index) const
{
    return WideString(index < errorRowCount_ ? errorRows_[index] : "Unknown Error");
}

bool GlobalScriptObject::FindClassPrototype(int32_t classId, BaseScriptObject** prototype) const
{
    const auto found = classPrototypes_.find(classId);
    if (found == classPrototypes_.end())
        return false;
    *prototype = found->second;
    return true;
}

bool GlobalScriptObject::RegisterClassPrototype(int32_t classId, BaseScriptObject* prototype)
{
    classPrototypes_.emplace(classId, prototype);
    return true;
}

void GlobalScriptObject::ClearScope()
{
    JSContext* context = GetJSContext();
    JSObject* global = GetJSObject();
    if (!global)
        return;
    JSAutoRealm realm(context, global);
    // Depth first without recursion: a script controls how deep objects nest.
    JS::RootedVector<JSObject*> pending(context);
    if (!pending.append(global))
        return;
    JS::RootedObject object(context);
    JS::RootedValue value(context);
    JS::Rooted<JS::IdVector> ids(context, JS::IdVector(context));
    while (!pending.empty()) {
        object = pending.back();
        pending.popBack();
        ids.clear();
        if (!JS_Enumerate(context, object, &ids)) {
            JS_ClearPendingException(context);
            continue;
        }
        // Pushed in reverse so the first property's value is cleared first.
        JS::RootedVector<JSObject*> values(context);
        for (size_t i = 0; i < ids.length(); ++i) {
            JS::ObjectOpResult deleted;
            if (!JS_GetPropertyById(context, object, ids[i], &value) ||
                !JS_DeletePropertyById(context, object, ids[i], deleted)) {
                JS_ClearPendingException(context);
                continue;
            }
            // A declared variable cannot be deleted; emptying it lets go of
            // its value all the same.
            if (!deleted.ok() && !JS_SetPropertyById(context, object, ids[i], JS::UndefinedHandleValue))
                JS_ClearPendingException(context);
            if (value.isObject() && !values.append(&value.toObject()))
                JS_ClearPendingException(context);
        }
        while (!values.empty()) {
            if (!pending.append(values.back()))
                JS_ClearPendingException(context);
            values.popBack();
        }
    }
}
