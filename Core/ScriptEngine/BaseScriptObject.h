#pragma once
// A native object that scripts can see: it pairs one JSObject with native
// code. The JSObject's first reserved slot holds the native object (or,
// while the JSObject is being constructed, a construction tag 0 to 3); the
// native keeps the JSObject alive with a counted root (a slot in the
// world's root table) while native code holds it. When the collector frees an unrooted JSObject its native object
// is queued and deleted at the next safe point, never inside the collector.
// A hooked class (ScriptObjectProxy) is told of every ordinary property
// read and write of its objects.
#include "Common/Code/WideString.h"
#include "Core/ScriptEngine/LiveObjectList.h"
#include "Core/ScriptEngine/ScriptPropertyDescriptor.h"
#include "Core/ScriptEngine/SpiderMonkey.h"

#include <cstdint>

class GlobalScriptObject;
class MainScriptContext;
class ScriptContext;

class BaseScriptObject {
public:
    // The reserved slot that holds the native object or tag.
    static constexpr uint32_t kPrivateSlot = 0;
    // Flags of every script class: one reserved slot, finalised on the owner thread.
    static constexpr uint32_t kClassFlags = JSCLASS_HAS_RESERVED_SLOTS(1) | JSCLASS_FOREGROUND_FINALIZE;
    // The hooks every script class installs (finalizer, object moved).
    static const JSClassOps* ClassOps() noexcept;
    static const js::ClassExtension* ClassExtension() noexcept;

    // Raises 0x80043C8C without a script world on the creating context.
    BaseScriptObject(JSContext* creatingContext, JSObject* object);
    virtual ~BaseScriptObject();
    BaseScriptObject(const BaseScriptObject&) = delete;
    BaseScriptObject& operator=(const BaseScriptObject&) = delete;

    virtual const JSClass* GetJSClass() const = 0;
    virtual int32_t GetClassId() const = 0;
    // Runs the class's constructor for the JSObject and answers the native
    // object bound to it, or null.
    virtual BaseScriptObject* Construct(JSContext* context, JS::HandleObject object, const JS::HandleValueArray& args) = 0;
    // Told before a native object whose JSObject was collected is deleted.
    virtual void OnFinalize() {}
    virtual void ReleaseClassStatics() = 0;
    // Sets the property the tiny id names in the descriptor map on the
    // JSObject (JS_SetProperty); an unknown tiny id does nothing. An
    // exception the assignment raises is reported as a script error.
    virtual void SetPropertyByTinyIdValue(const ScriptPropertyMap& descriptors, JSContext* context,
                                          JS::HandleObject object, int8_t tinyId, JS::HandleValue value);
    virtual void SetPropertyByTinyId(const ScriptPropertyMap& descriptors, JSContext* context,
                                     JS::HandleObject object, int8_t tinyId, JS::MutableHandleValue value);
    // Dynamic properties (DefineDynamicProperty): by tiny id or by name.
    virtual void GetPropertyById(int32_t id, JS::MutableHandleValue value);
    virtual void GetPropertyByName(const WideString& name, JS::MutableHandleValue value);
    virtual void SetPropertyById(int32_t id, JS::HandleValue value);
    virtual void SetPropertyByName(const WideString& name, JS::HandleValue value);
    // Told of every read of an ordinary property of a hooked class's object
    // (the value may be changed), and of every write that took effect.
    virtual void OnGetProperty(const WideString& name, JS::MutableHandleValue value);
    virtual void OnSetProperty(const WideString& name, JS::HandleValue value);
    virtual void AddRoot();
    virtual void RemoveRoot();
    // Own properties a hooked class's object defines only when they are
    // first looked at, by name or by a listing of its keys: most objects
    // never hand them out, and a scene may hold hundreds of thousands.
    virtual bool HasPendingProperties() const noexcept { return false; }
    virtual void DefinePendingProperty(JSContext*, JS::HandleId) {}
    virtual void DefineAllPendingProperties() {}
    // Told before a property the object does not have is defined on it, so
    // what it holds back can go first and keep the order of its keys.
    virtual void BeforeNewOwnProperty(JSContext*, JS::HandleId) {}
    // The class's descriptor of the tiny id, or null.
    virtual const ScriptPropertyDescriptor* FindPropertyDescriptor(int8_t tinyId) const;

    JSObject* GetJSObject() const noexcept { return object_; }
    JSContext* GetJSContext() const;
    MainScriptContext& GetScriptContext() const;
    GlobalScriptObject& GetGlobal() const;
    int32_t GetRootCount() const noexcept { return rootCount_; }

    // Unbinds the old JSObject (its slot cleared, its root dropped), then
    // binds and roots the new one.
    void SetJSObject(JSObject* object);
    // Defines the other object's JSObject as an enumerable, read-only
    // property, under its class name when the name is null; raises
    // 0x80043C8C when this object has no JSObject or the engine refuses.
    void PublishAsProperty(const BaseScriptObject& other, const char* name);
    void UnpublishProperty(const BaseScriptObject& other, const char* name);
    void DeleteProperty(const WideString& name);
    // Called on a class's prototype: a new JSObject of the class (or the
    // given one) bound through Construct under the construction tag.
    BaseScriptObject* CreateScriptObject(JSObject* existing, const BaseScriptObject* parent, int32_t tag);
    // An accessor property whose getter and setter reach the Get/SetProperty
    // operations by name, or by the tiny id.
    // The accessors serve this object only; a value the native object
    // leaves unset reads as the one last assigned.
    void DefineDynamicProperty(const WideString& name, bool readOnly);
    void DefineDynamicPropertyWithTinyId(const WideString& name, bool readOnly, int8_t tinyId);
    // On a class's prototype, with the class's attribute bits (JSPROP_ENUMERATE,
    // JSPROP_PERMANENT; JSPROP_READONLY: no setter): the accessors serve every
    // object of the class, and a value the native object leaves unset reads as
    // undefined.
    void DefineClassProperty(const WideString& name, uint32_t attributes, int8_t tinyId);

    // The native object of a JSObject of a script class; null for a null
    // JSObject, another class, an empty slot or a construction tag.
    static BaseScriptObject* FromJSObject(JSObject* object) noexcept;
    // Whether the JSObject is of exactly the class, bound or not.
    static bool IsOfClass(JSObject* object, const JSClass* jsClass) noexcept;
    // Whether the JSObject is of the class and holds no native object yet
    // (an empty slot or a construction tag).
    static bool IsUnboundOfClass(JSObject* object, const JSClass* jsClass) noexcept;
    static BaseScriptObject* FromJSObjectChecked(JSContext* context, JSObject* object, int32_t classId);
    static void SetPrivate(JSObject* object, BaseScriptObject* native) noexcept;
    static void SetPrivateTag(JSObject* object, int32_t tag) noexcept;
    // The tag (0 to 3) while constructing, kBoundValue when a native object
    // is bound, 0 for an empty slot or another class.
    static constexpr uintptr_t kBoundValue = 4;
    static uintptr_t GetPrivateValue(JSObject* object) noexcept;
    static bool IsScriptClass(const JSClass* jsClass) noexcept;
    // A plain script class's JSObject or a hooked class's proxy.
    static bool IsScriptObject(JSObject* object) noexcept;

    // The proxy's hooks: tell the native object of the property's name and
    // value; an exception becomes a script error report. Always true.
    static bool OnGetPropertyHook(JSContext* context, JS::HandleObject object, JS::HandleId id,
                                  JS::MutableHandleValue value);
    static bool OnSetPropertyHook(JSContext* context, JS::HandleObject object, JS::HandleId id, JS::HandleValue value);
    // The proxy's hooks before it looks at a property (or, for a void id,
    // lists them): the native object defines what it still holds back. An
    // exception becomes a script error report. Always true.
    static bool DefinePendingHook(JSContext* context, JS::HandleObject object, JS::HandleId id);
    // The proxy's hook before it defines a property its target lacks.
    static bool NewOwnPropertyHook(JSContext* context, JS::HandleObject object, JS::HandleId id);

    // Deletes a native object whose JSObject the collector freed (the safe
    // point of the thread runtime).
    static void DeleteFinalized(BaseScriptObject* object) noexcept;
    // Forgets the JSObject without touching it: the world is being torn down.
    void DetachForTeardown() noexcept;
    // Tells the collector how much native memory the JSObject keeps alive
    // (replacing the last figure), so dropped objects that hold much bring
    // the next collection nearer; given back when the JSObject goes.
    void SetAssociatedMemory(size_t bytes) noexcept;
    size_t GetAssociatedMemory() const noexcept { return associatedBytes_; }

protected:
    // The global object's: bound to the world's main context directly and
    // not counted among the world's live objects.
    BaseScriptObject(MainScriptContext& mainContext, JSObject* object);

private:
    friend class ScriptObjectProxyHandler;
    friend class LiveObjectList;
    static void FinalizeHook(JS::GCContext* gcx, JSObject* object);
    static size_t ObjectMovedHook(JSObject* object, JSObject* old);
    static bool DynamicGetter(JSContext* context, unsigned argc, JS::Value* vp);
    static bool DynamicSetter(JSContext* context, unsigned argc, JS::Value* vp);
    void DefineAccessor(const WideString& name, bool readOnly, JS::HandleValue key, bool forClass,
                        unsigned flags = JSPROP_ENUMERATE);
    // Gives the collector back the figure told for the JSObject.
    void ReleaseAssociatedMemory() noexcept;
    // Drops the JSObject's slot in the world's root table.
    void ReleaseRootSlot() noexcept;

    JSObject* object_;
    JSContext* creatingContext_;
    MainScriptContext* scriptContext_;
    JSContext* context_;
    int32_t rootCount_ = 0;
    size_t associatedBytes_ = 0;
    bool registered_ = false;
    // Its place among the world's live objects while registered.
    LiveObjectList::Link liveLink_;
    // The JSObject's slot in the world's root table while rooted.
    uint32_t rootSlot_ = UINT32_MAX;
};
