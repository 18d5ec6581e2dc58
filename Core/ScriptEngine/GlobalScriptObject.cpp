#include "Core/ScriptEngine/GlobalScriptObject.h"

#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptErrorTable.h"

#include <js/GCHashTable.h>
#include <js/Proxy.h>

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
    // Depth first without recursion, each object once: a script controls
    // how deep objects nest and how they refer to each other (frozen cycles
    // keep their properties, and so would be met again and again).
    using VisitedSet = JS::GCHashSet<JSObject*, js::MovableCellHasher<JSObject*>, js::SystemAllocPolicy>;
    JS::Rooted<VisitedSet> visited(context, VisitedSet());
    JS::RootedVector<JSObject*> pending(context);
    if (!visited.put(global) || !pending.append(global))
        return;
    JS::RootedObject object(context);
    JS::RootedValue value(context);
    JS::Rooted<JS::IdVector> ids(context, JS::IdVector(context));
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(context);
    JS::RootedVector<JSObject*> values(context);
    while (!pending.empty()) {
        object = pending.back();
        pending.popBack();
        // A proxy's traps are script code, and teardown runs none: what a
        // proxy holds is left to the collector.
        if (js::IsProxy(object))
            continue;
        ids.clear();
        if (!JS_Enumerate(context, object, &ids)) {
            JS_ClearPendingException(context);
            continue;
        }
        // Pushed in reverse so the first property's value is cleared first.
        values.clear();
        for (size_t i = 0; i < ids.length(); ++i) {
            // Read as a descriptor: a getter is never called.
            if (!JS_GetOwnPropertyDescriptorById(context, object, ids[i], &descriptor)) {
                JS_ClearPendingException(context);
                continue;
            }
            if (descriptor.isNothing())
                continue;
            const bool writableData = descriptor->hasValue() && descriptor->writable();
            value = descriptor->hasValue() ? descriptor->value() : JS::UndefinedValue();
            JS::ObjectOpResult deleted;
            if (!JS_DeletePropertyById(context, object, ids[i], deleted)) {
                JS_ClearPendingException(context);
                continue;
            }
            // A declared variable cannot be deleted; emptying it lets go of
            // its value all the same. An own writable data property has no
            // setter to run.
            if (!deleted.ok() && writableData && !JS_SetPropertyById(context, object, ids[i], JS::UndefinedHandleValue))
                JS_ClearPendingException(context);
            if (!value.isObject() || visited.has(&value.toObject()))
                continue;
            if (!visited.put(&value.toObject()) || !values.append(&value.toObject()))
                return;
        }
        while (!values.empty()) {
            if (!pending.append(values.back()))
                return;
            values.popBack();
        }
    }
}
