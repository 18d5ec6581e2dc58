/*
 * Answers script reads of a single key. The object starts blank, with code 0 and no host, until
 * Set fills it in. After that `code` and toString answer from the stored fields, while `pressed`
 * passes the stored code on to the host.
 */
#include "Core/DOM/KeyEntryScriptObject.h"

#include "Core/DOM/IScriptKeyHost.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptErrorGuard.h"
#include "Core/ScriptEngine/ScriptNative.h"
#include "Core/ScriptEngine/ScriptValue.h"

namespace {
using Descriptor = ScriptPropertyDescriptor;

// The key's name; takes no arguments.
bool KeyToString(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Set first, so the result is already undefined if the lambda throws or `this` is not a key
    // object.
    args.rval().setUndefined();
    RunReportingErrors(context, [&] {
        if (args.length() != 0)
            throw CScriptErrorException(CScriptErrorException::kArgumentCount);
        if (auto* self = dynamic_cast<KeyEntryScriptObject*>(ScriptNative::NativeThis(context, args)))
            args.rval().set(ScriptValue::FromString(context, self->GetName()));
    });
    return true;
}
} // namespace

BaseScriptObject* KeyEntryScriptObject::Create(int32_t, JSContext* context, JS::HandleObject object,
                                               const JS::HandleValueArray&)
{
    return object ? new KeyEntryScriptObject(context, object) : nullptr;
}

void KeyEntryScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    using K = KeyEntryScriptObject;
    // Each property has a getter of its own, so both getters ignore the tiny id they are given.
    properties[1] = Make(u"code", ScriptValueType::Integer, kHiddenReadOnly,
                         static_cast<Descriptor::IntegerGetter>(&K::GetCode));
    properties[2] = Make(u"pressed", ScriptValueType::Boolean, kHiddenReadOnly,
                         static_cast<Descriptor::BooleanGetter>(&K::GetPressed));
}

void KeyEntryScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    methods.push_back({"toString", &KeyToString, 0});
}

void KeyEntryScriptObject::Set(const WideString& name, int32_t code, IScriptKeyHost* host)
{
    name_ = name;
    code_ = code;
    // A bare pointer that is not owned here: the host must outlive the last read of `pressed`.
    host_ = host;
}

int32_t KeyEntryScriptObject::GetCode(int8_t) { return code_; }

// The null test comes first, so a key without a host answers false instead of calling through
// null.
bool KeyEntryScriptObject::GetPressed(int8_t) { return host_ && host_->GetKeyState(code_); }
