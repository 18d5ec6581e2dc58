/*
 * Lets scripts read a presentation's clock and ask whether named media are buffered. Both accesses
 * go through Presentation, which raises kScriptObjectError until SetPresentation has supplied a
 * presentation, so that call has to come first. The time is served by a property getter, the
 * buffering query by a native that first casts the script object back to its class.
 */
#include "Core/DOM/PresentationScriptObject.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/DOM/InertScriptMethod.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/Presentation/Presentation.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptNative.h"

namespace {

constexpr const char16_t* kPresentationScriptObjectModule = u"Core\\DOM\\PresentationScriptObject";

bool IsBufferedNative(BaseScriptObject& self, const WideString& name)
{
    auto* presentation = dynamic_cast<PresentationScriptObject*>(&self);
    // The cast gives null when the method is called on a script object of another class; that
    // raises instead of reading the wrong type.
    if (!presentation)
        ThrowQVException(kPresentationScriptObjectModule, __LINE__, kScriptObjectError);
    return presentation->IsBuffered(name);
}

}  // namespace

BaseScriptObject* PresentationScriptObject::Create(int32_t, JSContext* context, JS::HandleObject object,
                                                   const JS::HandleValueArray&)
{
    return object ? new PresentationScriptObject(context, object) : nullptr;
}

void PresentationScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    properties[1] = Make(u"realTime", ScriptValueType::Number, kHiddenReadOnly,
                         static_cast<ScriptPropertyDescriptor::NumberGetter>(&PresentationScriptObject::GetRealTime));
}

void PresentationScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    methods.push_back({"getContext", &InertScriptMethod, 1});
    methods.push_back({"isBuffered", &ScriptNative::Function<&IsBufferedNative>, 1});
}

CPresentation& PresentationScriptObject::Presentation(int32_t line) const
{
    // The caller passes the line to report, so the exception tells which accessor found no
    // presentation.
    if (!presentation_)
        ThrowQVException(kPresentationScriptObjectModule, line, kScriptObjectError);
    return *presentation_;
}

float PresentationScriptObject::GetRealTime(int8_t)
{
    // Milliseconds to seconds: a clock of 1500 reads as 1.5.
    return static_cast<float>(Presentation(99).GetTime() * 0.001);
}

bool PresentationScriptObject::IsBuffered(const WideString& name)
{
    // Fetched outside the try, so a presentation never set still raises; only a failure of the
    // query itself becomes false.
    CPresentation& presentation = Presentation(131);
    try {
        return presentation.IsBuffered(name);
    } catch (...) {
        return false;
    }
}
