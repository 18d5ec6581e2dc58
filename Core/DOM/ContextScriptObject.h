#pragma once
// "context": the time context of one component, the time base that drives
// its virtual asset. Every access works on the time base owner of the
// virtual asset (itself with an own time base, else its first time parent),
// looked up again each time. Times are seconds in scripts and whole
// milliseconds in the engine. Made only by asset script objects, which bind
// and unbind it with themselves; unbound, every access is a script error.
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"
#include "Core/VirtualAssets/VAssetRef.h"

#include <cstdint>

class VTimeAspect;

class ContextScriptObject : public BaseScriptObjectImpl<ContextScriptObject> {
public:
    static constexpr const char* kScriptName = "context";
    static constexpr int32_t kClassId = 8;
    static constexpr bool kConstructible = false;

    ContextScriptObject(JSContext* context, JSObject* object) : BaseScriptObjectImpl(context, object) {}

    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);
    static void RegisterMethods(ScriptMethodList& methods);

    void SetVirtualAsset(VAsset* asset) noexcept;
    // The bound virtual asset while it lives; null once it is gone.
    VAsset* GetVirtualAsset() const noexcept { return asset_.Get(); }

    // The properties by tiny id: 1 maxTime, 2 minTime, 3 contextTime,
    // 4 jumpTime, 5 jumpTo.
    float GetTime(int8_t tinyId);
    void SetTime(float seconds, int8_t tinyId);
    void Play();
    void Pause();

private:
    VTimeAspect& Owner() const;

    VAssetRef asset_;
};
