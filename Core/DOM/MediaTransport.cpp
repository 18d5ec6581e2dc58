/*
 * Turns the script calls play, pause, stop and seek into calls on the IMediaTransport behind the
 * receiver. Each native goes through WithTransport, which checks the argument count, finds the
 * receiver's native object and runs the operation inside the error guard.
 */
#include "Core/DOM/MediaTransport.h"

#include "Core/DOM/ValueScriptArguments.h"
#include "Core/ScriptEngine/BaseScriptObject.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptErrorGuard.h"
#include "Core/ScriptEngine/ScriptNative.h"

namespace {

// A call on a value that carries no media object does nothing.
template <typename Work>
void WithTransport(JSContext* context, const JS::CallArgs& args, unsigned required, Work&& work)
{
    // Set before anything can fail, so the call's result is undefined on every path.
    args.rval().setUndefined();
    RunReportingErrors(context, [&] {
        // The count is checked before the receiver, so a wrong count is an error even on an object
        // without media.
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
        // The conversion runs only once a transport is found, and before Seek, so a bad position
        // never reaches the component.
        transport.Seek(ValueScriptArguments::ToFiniteFloat(context, args[0]));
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

}  // namespace MediaTransport
