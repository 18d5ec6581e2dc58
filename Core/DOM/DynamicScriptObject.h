#pragma once
// "2112": publishes an object of the hosting player (an IScriptableObject)
// into a script world. One script property per host property and one
// function per host method; reads, writes and calls reach the host at the
// moment of the access. A host property whose value is a host object is
// published as a nested dynamic object, once, when the host is attached.
// Without a host (the class's prototype) every access is script error 4.
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"

#include <cstdint>
#include <map>

class IScriptableObject;

class DynamicScriptObject final : public BaseScriptObjectImpl<DynamicScriptObject> {
public:
    static constexpr const char* kScriptName = "2112";
    static constexpr int32_t kClassId = 0x11;
    static constexpr bool kConstructible = false;

    DynamicScriptObject(JSContext* context, JSObject* object) : BaseScriptObjectImpl(context, object) {}

    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterMethods(ScriptMethodList& methods);

    // A new object for the host, published on the parent under the host's
    // name (enumerable, read-only). Raises 0x80043C8C when nothing is made.
    static DynamicScriptObject* Publish(ScriptContext& context, BaseScriptObject& parent, IScriptableObject* host);
    // Once, with a host: defines its properties and methods on this object.
    void AttachHost(IScriptableObject* host);
    IScriptableObject* GetHost() const noexcept { return host_; }
    // The host's name; script error 4 without a host.
    WideString GetHostName() const;
    // Calls the host's method with the script's arguments.
    void CallHostMethod(const WideString& name, const JS::CallArgs& args);

    void GetPropertyById(int32_t id, JS::MutableHandleValue value) override;
    void SetPropertyById(int32_t id, JS::HandleValue value) override;
    // The nested objects are let go while they still stand; at the world's
    // end they go on their own.
    void OnFinalize() override;

private:
    IScriptableObject& Host() const;
    void DefineHostProperties();
    void DefineHostMethods();
    void ReleaseNested() noexcept;

    IScriptableObject* host_ = nullptr;
    std::map<int32_t, DynamicScriptObject*> nested_;
};
