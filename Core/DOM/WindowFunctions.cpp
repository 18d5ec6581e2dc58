#include "Core/DOM/WindowFunctions.h"

#include "Common/Code/QVLog.h"
#include "Core/DOM/IScriptHost.h"
#include "Core/DOM/NavigationPolicy.h"
#include "Core/DOM/ScriptEnvironment.h"
#include "Core/Presentation/Presentation.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/ScriptEngine/ScriptNative.h"
#include "Core/ScriptEngine/ScriptUserWait.h"
#include "IO/Url.h"

#include <array>

namespace {

constexpr const char16_t* kWindowFunctionsSource = u"Core\\DOM\\WindowFunctions.cpp";
// The prompt's answer buffer, in characters with the terminating zero.
constexpr int32_t kPromptCapacity = 512;

// The world's script host, when `self` is the global object itself: a
// function copied onto another object reaches no host.
IScriptHost* HostOf(BaseScriptObject& self)
{
    if (self.GetClassId() != GlobalScriptObject::kClassId)
        return nullptr;
    const ScriptEnvironment* environment = self.GetGlobal().GetEnvironment();
    return environment ? environment->scriptHost : nullptr;
}

// The three that ask the user wait for the answer: the time the user takes
// is not the script's.
void Alert(BaseScriptObject& self, const WideString& text)
{
    if (IScriptHost* host = HostOf(self)) {
        const ScriptUserWait wait;
        host->Alert(text);
    }
}

void Output(BaseScriptObject& self, const WideString& text)
{
    if (IScriptHost* host = HostOf(self))
        host->Output(text);
}

bool Confirm(BaseScriptObject& self, const WideString& text)
{
    IScriptHost* host = HostOf(self);
    if (!host)
        return false;
    const ScriptUserWait wait;
    return host->Confirm(text);
}

WideString Prompt(BaseScriptObject& self, const WideString& text, const WideString& defaultText)
{
    IScriptHost* host = HostOf(self);
    if (!host)
        return WideString();
    std::array<char16_t, kPromptCapacity> answer{};
    const ScriptUserWait wait;
    host->Prompt(text, defaultText, kPromptCapacity, answer.data());
    // A host that ignores the capacity still ends here.
    answer[kPromptCapacity - 1] = 0;
    return WideString(answer.data());
}

void Beep(BaseScriptObject& self)
{
    if (IScriptHost* host = HostOf(self))
        host->Beep();
}

void ExternalCommand(BaseScriptObject& self, const WideString& command, const WideString& parameter)
{
    if (IScriptHost* host = HostOf(self))
        host->ExternalCommand(command, parameter);
}

bool Navigate(BaseScriptObject& self, const WideString& url, int32_t flags, const WideString& target,
              const WideString& postData, const WideString& headers)
{
    IScriptHost* host = HostOf(self);
    if (!host)
        return false;
    // A relative URL names a page beside the presentation, as a link on the
    // presentation's page would.
    const CPresentation* presentation = self.GetGlobal().GetEnvironment()->presentation;
    const WideString resolved = presentation ? Url::CombineUrlText(presentation->GetSourceUrl(), url) : url;
    if (!IsNavigableUrl(resolved)) {
        QVLogMessage(1, kWindowFunctionsSource, 95, QVLOG_SCRIPT, u"\"SCRIPT: navigate refused a URL of another scheme: %s\"",
                     resolved);
        return false;
    }
    return host->Navigate(resolved, flags, target, postData, headers);
}

}  // namespace

void DefineWindowFunctions(ScriptEngine& engine)
{
    engine.DefineFunction("alert", &ScriptNative::Function<&Alert>, 1);
    engine.DefineFunction("output", &ScriptNative::Function<&Output>, 1);
    engine.DefineFunction("confirm", &ScriptNative::Function<&Confirm>, 1);
    engine.DefineFunction("prompt", &ScriptNative::Function<&Prompt>, 1);
    engine.DefineFunction("beep", &ScriptNative::Function<&Beep>, 0);
    engine.DefineFunction("externalCommand", &ScriptNative::Function<&ExternalCommand>, 1);
    engine.DefineFunction("navigate", &ScriptNative::Function<&Navigate>, 1);
    engine.DefineFunction("reportError", &ScriptNative::ReportError, 1);
}
