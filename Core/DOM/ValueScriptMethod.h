#pragma once
// The one native behind every method of the value classes, made from the
// operation's signature: Operation is Result (*)(Self&, Arguments...). The
// call must bring exactly as many arguments as the operation takes (an
// AnyArguments parameter takes any number), else script error 1; each is
// taken by its kind (ValueScriptArguments); a null object argument, a `this`
// that is no Self and a Self without a value make the call do nothing. A
// result of float, int32_t, bool, WideString or JSObject* (null: none)
// becomes the call's value.
#include "Core/DOM/ValueScriptArguments.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptErrorGuard.h"
#include "Core/ScriptEngine/ScriptNative.h"
#include "Core/ScriptEngine/ScriptValue.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace ValueScriptMethodDetail {

template <auto Operation>
struct Signature;

template <typename Result, typename Self, typename... Arguments, Result (*Operation)(Self&, Arguments...)>
struct Signature<Operation> {
    using SelfType = Self;
    using ResultType = Result;
    using Values = std::tuple<std::decay_t<Arguments>...>;
    static constexpr bool kAnyCount = (std::is_same_v<std::decay_t<Arguments>, AnyArguments> || ...);
    static constexpr unsigned kCount = sizeof...(Arguments);
};

template <typename Values, size_t... I>
bool TakeAll([[maybe_unused]] JSContext* context, [[maybe_unused]] const JS::CallArgs& args,
             [[maybe_unused]] Values& values, std::index_sequence<I...>)
{
    return (ValueScriptArguments::Take(context, args.get(I), std::get<I>(values)) && ...);
}

template <typename Result>
void StoreResult(JSContext* context, const JS::CallArgs& args, Result&& result)
{
    using R = std::decay_t<Result>;
    if constexpr (std::is_same_v<R, float>)
        args.rval().set(ScriptValue::FromFloat(result));
    else if constexpr (std::is_same_v<R, int32_t>)
        args.rval().set(ScriptValue::FromInt(result));
    else if constexpr (std::is_same_v<R, bool>)
        args.rval().set(ScriptValue::FromBool(result));
    else if constexpr (std::is_same_v<R, WideString>)
        args.rval().set(ScriptValue::FromString(context, result));
    else {
        static_assert(std::is_same_v<R, JSObject*>, "a value method answers float, int32_t, bool, text or an object");
        if (result)
            args.rval().setObject(*result);
    }
}

template <auto Operation>
void Run(JSContext* context, const JS::CallArgs& args)
{
    using S = Signature<Operation>;
    if (!S::kAnyCount && args.length() != S::kCount)
        throw CScriptErrorException(CScriptErrorException::kArgumentCount);
    typename S::Values values;
    if (!TakeAll(context, args, values, std::make_index_sequence<S::kCount>()))
        return;
    auto* self = dynamic_cast<typename S::SelfType*>(ScriptNative::NativeThis(context, args));
    if (!self || !self->HasValue())
        return;
    auto call = [&](auto&... taken) { return Operation(*self, taken...); };
    if constexpr (std::is_void_v<typename S::ResultType>)
        std::apply(call, values);
    else
        StoreResult(context, args, std::apply(call, values));
}

}  // namespace ValueScriptMethodDetail

template <auto Operation>
bool ValueScriptMethod(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The result slot starts out holding the callee; no result is undefined.
    args.rval().setUndefined();
    RunReportingErrors(context, [&] { ValueScriptMethodDetail::Run<Operation>(context, args); });
    return true;
}
