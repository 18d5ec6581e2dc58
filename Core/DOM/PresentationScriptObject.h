#pragma once
// "presentation": the presentation seen from scripts: the time of its frame
// clock in seconds and whether its streamed media are buffered. Made only by
// the scene script object, which hands it the presentation; until then every
// access is a script error.
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"

#include <cstdint>

class CPresentation;

class PresentationScriptObject : public BaseScriptObjectImpl<PresentationScriptObject> {
public:
    static constexpr const char* kScriptName = "presentation";
    static constexpr int32_t kClassId = 7;
    static constexpr bool kConstructible = false;

    PresentationScriptObject(JSContext* context, JSObject* object) : BaseScriptObjectImpl(context, object) {}

    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);

    void SetPresentation(CPresentation* presentation) noexcept { presentation_ = presentation; }
    CPresentation* GetPresentation() const noexcept { return presentation_; }

    float GetRealTime(int8_t tinyId);
    // False while the named music or video is still loading (and asks it
    // to load); true for any other name, and false when the query fails.
    bool IsBuffered(const WideString& name);

private:
    CPresentation& Presentation(int32_t line) const;

    CPresentation* presentation_ = nullptr;
};
