#include "Core/DOM/MediaTransport.h"

#include "Core/DOM/ValueScriptArguments.h"
#include "Core/ScriptEngine/BaseScriptObject.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptErrorGuard.h"
#include "Core/ScriptEngine/ScriptNative.h"

namespace {

[[noreturn]] void Invalid()
{
    throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
}

float CheckedRange(float value, float lowest, float highest)
{
    if (!(value >= lowest && value <= highest))
        Invalid();
    return value;
}

// A call on a value that carries no media object does nothing.
template <typename Work>
void WithTransport(JSContext* context, const JS::CallArgs& args, unsigned required, Work&& work)
{
    args.rval().setUndefined();
    RunReportingErrors(context, [&] {
        if (args.length() != required)
            throw CScriptErrorException(CScriptErrorException::kArgumentCount);
        auto* transport = dynamic_cast<IMediaTransport*>(ScriptNative::NativeThis(context, args));
        if (transport)
            work(*transport);
    });
}

template <void (IMediaTransport::*Operation)()>
bool Transport(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    WithTransport(context, args, 0, [](IMediaTransport& transport) { (transport.*Operation)(); });
    return true;
}

bool Seek(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    WithTransport(context, args, 1, [&](IMediaTransport& transport) {
        const float seconds = ValueScriptArguments::ToFiniteFloat(context, args[0]);
        if (seconds < 0.0f)
            Invalid();
        transport.Seek(seconds);
    });
    return true;
}

}  // namespace

namespace MediaTransport {

void RegisterMethods(ScriptMethodList& methods)
{
    methods.push_back({"play", &Transport<&IMediaTransport::Play>, 0});
    methods.push_back({"pause", &Transport<&IMediaTransport::Pause>, 0});
    methods.push_back({"stop", &Transport<&IMediaTransport::Stop>, 0});
    methods.push_back({"seek", &Seek, 1});
}

float CheckedVolume(float percent)
{
    return CheckedRange(percent, 0.0f, 100.0f);
}

float CheckedBalance(float value)
{
    return CheckedRange(value, -100.0f, 100.0f);
}

}  // namespace MediaTransport
