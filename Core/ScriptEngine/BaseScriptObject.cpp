/*
 * Ties a native object to a SpiderMonkey JSObject: the native side holds object_, the JSObject
 * holds the native pointer in its private slot, and the finalise and move hooks keep the two in
 * step with the collector. Script reads and writes of a dynamic property enter through
 * DynamicGetter and DynamicSetter, which find the native object from `this` and call its property
 * handlers. A root count keeps the JSObject alive for native code. Whatever needs the JSObject,
 * such as giving back associated memory, has to happen before object_ is cleared.
 */
#include "Core/ScriptEngine/BaseScriptObject.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Swallowing.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptEngine.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptErrorGuard.h"
#include "Core/ScriptEngine/ScriptObjectProxy.h"
#include "Core/ScriptEngine/ScriptText.h"
#include "Core/ScriptEngine/ScriptThreadRuntime.h"

namespace {

constexpr const char16_t* kBaseScriptObjectModule = u"Core\\ScriptEngine\\BaseScriptObject";

// Reserved slots of the accessor functions of dynamic properties: the
// property's key (its name or tiny id) and the state the getter and setter
// share.
constexpr size_t kAccessorKeySlot = 0;
constexpr size_t kAccessorStateSlot = 1;

// What an accessor's getter and setter share: whom they serve (one object, or
// every object of a class when they sit on its prototype) and, for one
// object's accessor, the value it last stored. A class's accessors store
// nothing: every object of the class reaches them. One object's read-only
// accessor stores nothing either: its getter holds that object itself in
// place of a state (collections define two such accessors per member).
constexpr uint32_t kStateOwnerSlot = 0;
constexpr uint32_t kStateValueSlot = 1;
// The address of this class is what tells a state from an object held in its place.
constexpr JSClass kAccessorStateClass = {"AccessorState", JSCLASS_HAS_RESERVED_SLOTS(2), nullptr, nullptr, nullptr,
                                         nullptr};
// What one object's accessor answers before anything is stored.
constexpr int32_t kUnstoredValue = 1;

// Whom the accessor serves and the value it holds, from its state or, for
// one object's read-only accessor, from the object it holds instead.
struct AccessorState {
    JS::Value owner;
    JS::Value value;
};

// A held object that is no state is itself the owner, and its value is 1, so such an accessor
// answers 1 unless the native handler puts something else there.
AccessorState ReadAccessorState(JSObject& held)
{
    if (JS::GetClass(&held) != &kAccessorStateClass)
        return {JS::ObjectValue(held), JS::Int32Value(kUnstoredValue)};
    return {JS::GetReservedSlot(&held, kStateOwnerSlot), JS::GetReservedSlot(&held, kStateValueSlot)};
}

// Whether the accessor serves `this`: one object, or any object of its
// class. An object it serves may have no native object (a construction
// that failed), and then nothing is read or written.
bool AccessorServes(const JS::CallArgs& args, const JS::Value& owner)
{
    // A getter or setter can be called with a primitive `this`, which no accessor serves.
    if (!args.thisv().isObject())
        return false;
    JSObject* self = &args.thisv().toObject();
    if (owner.isObject())
        return self == &owner.toObject();
    // The owner of a class's accessor is the JSClass pointer kept as a private value, so the class
    // has to match exactly.
    return BaseScriptObject::IsOfClass(self, static_cast<const JSClass*>(owner.toPrivate()));
}

[[noreturn]] void RaiseObjectError(int32_t line)
{
    ThrowQVException(kBaseScriptObjectModule, line, kScriptObjectError);
}

// A property key made from the name, in the context's current realm.
bool NameToId(JSContext* context, const WideString& name, JS::MutableHandleId id)
{
    // A name such as "12" becomes an integer key here. On failure the engine's exception stays
    // pending, and the caller has to clear or report it.
    JS::RootedString atom(context, JS_AtomizeUCStringN(context, name.GetText(), static_cast<size_t>(name.GetLength())));
    return atom && JS_StringToId(context, atom, id);
}

// An accessor's function, named after its property; an index (a name such
// as "0") is no function name, so such a function goes unnamed.
JSObject* AccessorFunction(JSContext* context, JSNative native, unsigned argumentCount, JS::HandleId id)
{
    // Only functions made with reserved slots can carry the key and the state that DefineAccessor
    // puts into them.
    JSFunction* function = id.isAtom() ? js::NewFunctionByIdWithReserved(context, native, argumentCount, 0, id)
                                       : js::NewFunctionWithReserved(context, native, argumentCount, 0, nullptr);
    return function ? JS_GetFunctionObject(function) : nullptr;
}

// The text of a property key: a name, or an index as its number.
WideString IdToName(JSContext* context, JS::HandleId id)
{
    JS::RootedValue key(context, js::IdToValue(id));
    return ScriptText::ToWide(context, key);
}

}  // namespace

// Only the finalise hook is set. Its address also marks a class as a script class for
// IsScriptClass, so a class with another finaliser is not recognised there.
const JSClassOps* BaseScriptObject::ClassOps() noexcept
{
    static const JSClassOps ops = {
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &BaseScriptObject::FinalizeHook, nullptr, nullptr, nullptr,
    };
    return &ops;
}

// Without the move hook, object_ would keep the old address after the collector moved the
// JSObject.
const js::ClassExtension* BaseScriptObject::ClassExtension() noexcept
{
    static const js::ClassExtension extension = {&BaseScriptObject::ObjectMovedHook};
    return &extension;
}

// Registers the object with the main context's engine, which the destructor or DetachForTeardown
// undoes. The JSObject's private slot is not written here, so FromJSObject does not find this
// object until SetPrivate has stored it.
BaseScriptObject::BaseScriptObject(JSContext* creatingContext, JSObject* object)
    : object_(object), creatingContext_(creatingContext), scriptContext_(nullptr), context_(nullptr)
{
    if (!creatingContext)
        RaiseObjectError(__LINE__);
    scriptContext_ = &ScriptContext::MainContextOf(creatingContext);
    context_ = scriptContext_->GetJSContext();
    if (!context_)
        RaiseObjectError(__LINE__);
    scriptContext_->GetEngine().RegisterObject(this);
    registered_ = true;
}

// Takes the main context as given and does not register with the engine. A null JSContext passes
// here and raises an error only when GetJSContext is called.
BaseScriptObject::BaseScriptObject(MainScriptContext& mainContext, JSObject* object)
    : object_(object),
      creatingContext_(mainContext.GetJSContext()),
      scriptContext_(&mainContext),
      context_(mainContext.GetJSContext())
{
}

// Gives back the associated memory and the root before unbinding. After finalisation object_ is
// already null, so the dead JSObject is not touched.
BaseScriptObject::~BaseScriptObject()
{
    ReleaseAssociatedMemory();
    ReleaseRootSlot();
    if (registered_)
        scriptContext_->GetEngine().UnregisterObject(this);
    // The slot is cleared only if it still names this object, as another native object may have
    // been bound since. Left alone, it would be a dangling pointer for the next script call.
    if (object_ && FromJSObject(object_) == this)
        JS::SetReservedSlot(object_, kPrivateSlot, JS::UndefinedValue());
}

// Does the destructor's unbinding early, so the engine must still exist when it is called. It
// leaves no registration, JSObject, associated bytes or root slot behind, and the destructor that
// runs later then makes no engine calls.
void BaseScriptObject::DetachForTeardown() noexcept
{
    if (registered_)
        scriptContext_->GetEngine().UnregisterObject(this);
    registered_ = false;
    // This needs object_, so it comes before the pointer is cleared.
    ReleaseAssociatedMemory();
    if (object_ && FromJSObject(object_) == this)
        JS::SetReservedSlot(object_, kPrivateSlot, JS::UndefinedValue());
    object_ = nullptr;
    rootCount_ = 0;
    ReleaseRootSlot();
}

// OnFinalize runs first, while the object is still whole and no destructor has started.
void BaseScriptObject::DeleteFinalized(BaseScriptObject* object) noexcept
{
    Swallowing([object] { object->OnFinalize(); });
    Swallowing([object] { delete object; });
}

// Runs inside the collector while the JSObject is dying, so the native object is only cut loose
// and queued; deleting it here would run its destructor in the middle of a collection. A JSObject
// whose slot holds a tag or nothing has no native object to queue.
void BaseScriptObject::FinalizeHook(JS::GCContext*, JSObject* object)
{
    BaseScriptObject* native = FromJSObject(object);
    if (!native)
        return;
    native->ReleaseAssociatedMemory();
    native->object_ = nullptr;
    if (ScriptThreadRuntime* runtime = ScriptThreadRuntime::Current())
        runtime->QueueDeletion(native);
}

// The first argument is the object at its new address, with its slots already copied, so the
// native object can be found through it. The result 0 says that no extra memory moved along.
size_t BaseScriptObject::ObjectMovedHook(JSObject* object, JSObject*)
{
    if (BaseScriptObject* native = FromJSObject(object))
        native->object_ = object;
    return 0;
}

// These defaults leave the value untouched. A dynamic property of one object whose handler is not
// overridden therefore reads back the value last assigned, or 1 before that.
void BaseScriptObject::GetPropertyById(int32_t, JS::MutableHandleValue) {}
void BaseScriptObject::GetPropertyByName(const WideString&, JS::MutableHandleValue) {}
void BaseScriptObject::SetPropertyById(int32_t, JS::HandleValue) {}
void BaseScriptObject::SetPropertyByName(const WideString&, JS::HandleValue) {}
void BaseScriptObject::OnGetProperty(const WideString&, JS::MutableHandleValue) {}
void BaseScriptObject::OnSetProperty(const WideString&, JS::HandleValue) {}

const ScriptPropertyDescriptor* BaseScriptObject::FindPropertyDescriptor(int8_t) const
{
    return nullptr;
}

// SetPropertyByTinyId takes a mutable handle, so the value is copied into a root of its own.
void BaseScriptObject::SetPropertyByTinyIdValue(const ScriptPropertyMap& descriptors, JSContext* context,
                                                JS::HandleObject object, int8_t tinyId, JS::HandleValue value)
{
    JS::RootedValue assigned(context, value);
    SetPropertyByTinyId(descriptors, context, object, tinyId, &assigned);
}

// Turns the tiny id into the property's name and makes an ordinary assignment by that name, so a
// setter on the object or its prototypes runs as it would for a script. An unknown tiny id, an
// empty descriptor or a null object is ignored.
void BaseScriptObject::SetPropertyByTinyId(const ScriptPropertyMap& descriptors, JSContext* context,
                                           JS::HandleObject object, int8_t tinyId, JS::MutableHandleValue value)
{
    const auto found = descriptors.find(tinyId);
    if (found == descriptors.end() || !found->second || !object)
        return;
    // The assignment has to run in the object's own realm, whichever one the caller is in.
    JSAutoRealm realm(context, object);
    JS::RootedId id(context);
    if (NameToId(context, found->second->name, &id) && JS_SetPropertyById(context, object, id, value))
        return;
    // Only an exception is reported; a run the watchdog stopped stays stopped.
    if (JS_IsExceptionPending(context))
        ScriptContext::ReportPendingException(context);
}

// Answers true even when the native handler fails, so the script's access goes on; the same holds
// for the three hooks below.
bool BaseScriptObject::OnGetPropertyHook(JSContext* context, JS::HandleObject object, JS::HandleId id,
                                         JS::MutableHandleValue value)
{
    if (BaseScriptObject* native = FromJSObject(object))
        RunReportingErrors(context, [&] { native->OnGetProperty(IdToName(context, id), value); });
    return true;
}

bool BaseScriptObject::OnSetPropertyHook(JSContext* context, JS::HandleObject object, JS::HandleId id,
                                         JS::HandleValue value)
{
    if (BaseScriptObject* native = FromJSObject(object))
        RunReportingErrors(context, [&] { native->OnSetProperty(IdToName(context, id), value); });
    return true;
}

// Gives the native object the chance to act on a pending property before a script adds one under
// that key. Without pending properties it returns at once, and symbol keys are passed over.
bool BaseScriptObject::NewOwnPropertyHook(JSContext* context, JS::HandleObject object, JS::HandleId id)
{
    BaseScriptObject* native = FromJSObject(object);
    if (!native || !native->HasPendingProperties() || id.isSymbol())
        return true;
    RunReportingErrors(context, [&] { native->BeforeNewOwnProperty(context, id); });
    return true;
}

// A void key asks for every pending property, as when all keys are needed; any other key asks for
// that one alone.
bool BaseScriptObject::DefinePendingHook(JSContext* context, JS::HandleObject object, JS::HandleId id)
{
    BaseScriptObject* native = FromJSObject(object);
    if (!native || !native->HasPendingProperties() || id.isSymbol())
        return true;
    RunReportingErrors(context, [&] {
        if (id.isVoid())
            native->DefineAllPendingProperties();
        else
            native->DefinePendingProperty(context, id);
    });
    return true;
}

// Only the step from 0 to 1 takes a slot in the root table. Two calls of AddRoot and one of
// RemoveRoot leave the count at 1 and the JSObject still rooted.
void BaseScriptObject::AddRoot()
{
    if (rootCount_ == 0 && object_)
        rootSlot_ = GetScriptContext().GetEngine().GetRootTable().Add(context_, object_);
    ++rootCount_;
}

// A call too many is ignored, so the count cannot drop below zero.
void BaseScriptObject::RemoveRoot()
{
    if (rootCount_ == 0)
        return;
    if (--rootCount_ == 0)
        ReleaseRootSlot();
}

// Resetting the slot number makes a second call do nothing, which the destructor relies on when
// RemoveRoot or DetachForTeardown has released the slot before it.
void BaseScriptObject::ReleaseRootSlot() noexcept
{
    if (rootSlot_ == ScriptRootTable::kNoSlot)
        return;
    scriptContext_->GetEngine().GetRootTable().Remove(rootSlot_);
    rootSlot_ = ScriptRootTable::kNoSlot;
}

// Raises an error in place of returning null, as do the two getters below, so callers use the
// result without a test.
JSContext* BaseScriptObject::GetJSContext() const
{
    if (!context_)
        RaiseObjectError(__LINE__);
    return context_;
}

MainScriptContext& BaseScriptObject::GetScriptContext() const
{
    if (!scriptContext_)
        RaiseObjectError(__LINE__);
    return *scriptContext_;
}

GlobalScriptObject& BaseScriptObject::GetGlobal() const
{
    GlobalScriptObject* global = GetScriptContext().GetEngine().GetGlobalObject();
    if (!global)
        RaiseObjectError(__LINE__);
    return *global;
}

// Replaces the earlier figure and does not add to it: 100 and then 300 leaves 300 reported. The
// figure is kept because the engine must be given the same number again on removal.
void BaseScriptObject::SetAssociatedMemory(size_t bytes) noexcept
{
    ReleaseAssociatedMemory();
    // Only a script class's JSObject is finalised (and so never in the
    // nursery): another could die without giving the figure back.
    if (!object_ || !IsScriptObject(object_))
        return;
    associatedBytes_ = bytes;
    JS::AddAssociatedMemory(object_, associatedBytes_, JS::MemoryUse::Embedding1);
    if (ScriptThreadRuntime* runtime = ScriptThreadRuntime::Current())
        runtime->NoteAssociatedMemory(associatedBytes_);
}

// Has to run while object_ is still the JSObject the bytes were reported for, hence before every
// change of object_.
void BaseScriptObject::ReleaseAssociatedMemory() noexcept
{
    if (object_ && associatedBytes_ != 0)
        JS::RemoveAssociatedMemory(object_, associatedBytes_, JS::MemoryUse::Embedding1);
    associatedBytes_ = 0;
}

// Moves the native object from its old JSObject to another one. The new object's private slot is
// not written here.
void BaseScriptObject::SetJSObject(JSObject* object)
{
    // Saved first, because the release sets the figure to zero; the last line reports it again for
    // the new object.
    const size_t associated = associatedBytes_;
    ReleaseAssociatedMemory();
    if (object_) {
        if (FromJSObject(object_) == this)
            JS::SetReservedSlot(object_, kPrivateSlot, JS::UndefinedValue());
        // Roots counted for the old object do not carry over: a count of 3 becomes 0 here and 1
        // after AddRoot.
        rootCount_ = 0;
        ReleaseRootSlot();
    }
    object_ = object;
    AddRoot();
    SetAssociatedMemory(associated);
}

// Defines the other object's JSObject on this one as an enumerable, read-only property, named
// after its class when no name is given. It is not permanent, which lets UnpublishProperty delete
// it again.
void BaseScriptObject::PublishAsProperty(const BaseScriptObject& other, const char* name)
{
    if (!object_ || !other.object_)
        RaiseObjectError(__LINE__);
    JSContext* context = GetJSContext();
    JSAutoRealm realm(context, object_);
    JS::RootedObject target(context, object_);
    JS::RootedObject value(context, other.object_);
    JS::RootedId id(context);
    if (!ScriptText::ToId(context, name ? name : other.GetJSClass()->name, &id) ||
        !JS_DefinePropertyById(context, target, id, value, JSPROP_ENUMERATE | JSPROP_READONLY)) {
        // The failure goes on as a native exception, so the engine's own must not stay pending.
        JS_ClearPendingException(context);
        RaiseObjectError(__LINE__);
    }
}

void BaseScriptObject::UnpublishProperty(const BaseScriptObject& other, const char* name)
{
    if (!object_)
        RaiseObjectError(__LINE__);
    JSContext* context = GetJSContext();
    JSAutoRealm realm(context, object_);
    JS::RootedObject target(context, object_);
    JS::ObjectOpResult result;
    JS::RootedId id(context);
    // The delete call can succeed and still have been refused, for instance for a permanent
    // property; only the result tells the two apart. Deleting a property that is not there counts
    // as success.
    if (!ScriptText::ToId(context, name ? name : other.GetJSClass()->name, &id) ||
        !JS_DeletePropertyById(context, target, id, result) || !result.ok()) {
        JS_ClearPendingException(context);
        RaiseObjectError(__LINE__);
    }
}

// The quiet counterpart of UnpublishProperty: a missing JSObject, a failure or a refused deletion
// raises nothing.
void BaseScriptObject::DeleteProperty(const WideString& name)
{
    if (!object_)
        return;
    JSContext* context = GetJSContext();
    JSAutoRealm realm(context, object_);
    JS::RootedObject target(context, object_);
    JS::RootedId id(context);
    JS::ObjectOpResult result;
    if (!NameToId(context, name, &id) || !JS_DeletePropertyById(context, target, id, result))
        JS_ClearPendingException(context);
}

// Makes an instance whose prototype is this object's JSObject, or takes an existing unbound one,
// and hands it to Construct with no arguments. Null comes back when the existing object does not
// fit or a new one cannot be made.
BaseScriptObject* BaseScriptObject::CreateScriptObject(JSObject* existing, const BaseScriptObject*, int32_t tag)
{
    JSContext* context = GetJSContext();
    JSAutoRealm realm(context, object_ ? object_ : GetGlobal().GetJSObject());
    JS::RootedObject prototype(context, object_);
    // Only a JSObject of this class that no native object holds yet is bound.
    if (existing && !IsUnboundOfClass(existing, GetJSClass()))
        return nullptr;
    JS::RootedObject object(context, existing);
    // Instances of a hooked class are made as proxies, the others as plain objects of the class.
    if (!object && ScriptObjectProxy::IsHookedClass(GetJSClass()))
        object = ScriptObjectProxy::New(context, GetJSClass(), prototype);
    else if (!object)
        object = JS_NewObjectWithGivenProto(context, GetJSClass(), prototype);
    if (!object) {
        JS_ClearPendingException(context);
        return nullptr;
    }
    // The slot now holds an integer, which still counts as unbound until a native pointer replaces
    // it. The check above made sure that no such pointer is overwritten.
    SetPrivateTag(object, tag);
    return Construct(context, object, JS::HandleValueArray::empty());
}

// The undefined key makes DefineAccessor use the property's own key, so the handlers that take a
// name are called.
void BaseScriptObject::DefineDynamicProperty(const WideString& name, bool readOnly)
{
    JS::RootedValue key(GetJSContext());
    DefineAccessor(name, readOnly, key, false);
}

// The integer key sends reads and writes to GetPropertyById and SetPropertyById.
void BaseScriptObject::DefineDynamicPropertyWithTinyId(const WideString& name, bool readOnly, int8_t tinyId)
{
    JS::RootedValue key(GetJSContext(), JS::Int32Value(tinyId));
    DefineAccessor(name, readOnly, key, false);
}

// Meant for a prototype: the accessor serves every object of this object's JSClass. An accessor
// property has no read-only attribute, so that flag only decides whether a setter is made, and
// just the enumerable and permanent flags are passed on.
void BaseScriptObject::DefineClassProperty(const WideString& name, uint32_t attributes, int8_t tinyId)
{
    JS::RootedValue key(GetJSContext(), JS::Int32Value(tinyId));
    DefineAccessor(name, (attributes & JSPROP_READONLY) != 0, key, true,
                   static_cast<unsigned>(attributes & (JSPROP_ENUMERATE | JSPROP_PERMANENT)));
}

// Builds a getter, and a setter unless the property is read-only, fills their reserved slots and
// defines the property last, so that no script can reach a half-filled accessor. Each failure
// clears the engine's exception and raises a native one.
void BaseScriptObject::DefineAccessor(const WideString& name, bool readOnly, JS::HandleValue tinyId, bool forClass,
                                      unsigned flags)
{
    if (!object_)
        RaiseObjectError(__LINE__);
    JSContext* context = GetJSContext();
    JSAutoRealm realm(context, object_);
    JS::RootedObject target(context, object_);
    JS::RootedId id(context);
    if (!NameToId(context, name, &id)) {
        JS_ClearPendingException(context);
        RaiseObjectError(__LINE__);
    }
    JS::RootedValue key(context, tinyId);
    // The key is the name, or an integer for a name such as "0", which then reaches the handlers
    // by id just as a tiny id does.
    if (key.isUndefined())
        key = js::IdToValue(id);
    // One object's read-only accessor holds the object in place of a state.
    const bool needsState = forClass || !readOnly;
    JS::RootedObject state(context, needsState ? JS_NewObject(context, &kAccessorStateClass) : target.get());
    JS::RootedObject getter(context, state ? AccessorFunction(context, DynamicGetter, 0, id) : nullptr);
    JS::RootedObject setter(context);
    if (getter && !readOnly)
        setter = AccessorFunction(context, DynamicSetter, 1, id);
    // Also covers a state that could not be made, since the getter is then null.
    if (!getter || (!readOnly && !setter)) {
        JS_ClearPendingException(context);
        RaiseObjectError(__LINE__);
    }
    if (needsState) {
        // The kind of owner value marks the kind of accessor: a private pointer for a class, an
        // object for a single object. AccessorServes and DynamicSetter both go by it.
        if (forClass)
            JS::SetReservedSlot(state, kStateOwnerSlot, JS::PrivateValue(const_cast<JSClass*>(GetJSClass())));
        else
            JS::SetReservedSlot(state, kStateOwnerSlot, JS::ObjectValue(*target));
        // Where the native handler sets nothing, a class's property therefore reads as undefined
        // and a single object's as 1.
        JS::SetReservedSlot(state, kStateValueSlot,
                            forClass ? JS::UndefinedValue() : JS::Int32Value(kUnstoredValue));
    }
    // Getter and setter get the same state, so the getter sees what the setter stored.
    js::SetFunctionNativeReserved(getter, kAccessorKeySlot, key);
    js::SetFunctionNativeReserved(getter, kAccessorStateSlot, JS::ObjectValue(*state));
    if (setter) {
        js::SetFunctionNativeReserved(setter, kAccessorKeySlot, key);
        js::SetFunctionNativeReserved(setter, kAccessorStateSlot, JS::ObjectValue(*state));
    }
    // Without a setter an assignment has no effect: the property is read-only.
    if (!JS_DefinePropertyById(context, target, id, getter, setter, flags)) {
        JS_ClearPendingException(context);
        RaiseObjectError(__LINE__);
    }
}

// Answers a read in three steps: the stored value is the starting point, the native handler may
// replace it, and what is left goes to the script.
bool BaseScriptObject::DynamicGetter(JSContext* context, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!ScriptThreadRuntime::AdmitsNative(context))
        return false;
    // The return value shares its place with the callee, so the callee is read before rval is set.
    JSObject& callee = args.callee();
    JS::RootedValue key(context, js::GetFunctionNativeReserved(&callee, kAccessorKeySlot));
    const AccessorState state = ReadAccessorState(js::GetFunctionNativeReserved(&callee, kAccessorStateSlot).toObject());
    JS::RootedValue value(context, state.value);
    args.rval().setUndefined();
    // Read through another object (a borrowed getter): an error, and nothing is read.
    if (!AccessorServes(args, state.owner)) {
        ScriptContext::ReportScriptError(context, CScriptErrorException::kGeneral);
        return true;
    }
    BaseScriptObject* native = FromJSObject(&args.thisv().toObject());
    if (native) {
        RunReportingErrors(context, [&] {
        // An integer key is a tiny id or an index; any other key is turned back into its name.
        if (key.isInt32())
            native->GetPropertyById(key.toInt32(), &value);
        else
            native->GetPropertyByName(ScriptText::ToWide(context, key), &value);
        });
    }
    args.rval().set(value);
    return ScriptThreadRuntime::EndOfNative(context, true);
}

// Passes the assigned value to the native handler first and stores it in the state afterwards.
bool BaseScriptObject::DynamicSetter(JSContext* context, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!ScriptThreadRuntime::AdmitsNative(context))
        return false;
    JSObject& callee = args.callee();
    JS::RootedValue key(context, js::GetFunctionNativeReserved(&callee, kAccessorKeySlot));
    // Rooted because the handler can run code that collects or moves objects, and the state is
    // used again after it. It is a true state here, as a setter is made only for accessors that
    // have one.
    JS::RootedObject state(context, &js::GetFunctionNativeReserved(&callee, kAccessorStateSlot).toObject());
    // A setter called without an argument assigns undefined.
    JS::RootedValue value(context, args.get(0));
    args.rval().setUndefined();
    if (!AccessorServes(args, ReadAccessorState(*state).owner)) {
        ScriptContext::ReportScriptError(context, CScriptErrorException::kGeneral);
        return true;
    }
    BaseScriptObject* native = FromJSObject(&args.thisv().toObject());
    if (native) {
        RunReportingErrors(context, [&] {
        if (key.isInt32())
            native->SetPropertyById(key.toInt32(), value);
        else
            native->SetPropertyByName(ScriptText::ToWide(context, key), value);
        });
    }
    // A class's owner is a private pointer and not an object, so nothing is stored there;
    // otherwise one object's value would show up in all the others.
    if (JS::GetReservedSlot(state, kStateOwnerSlot).isObject())
        JS::SetReservedSlot(state, kStateValueSlot, value);
    return ScriptThreadRuntime::EndOfNative(context, true);
}

// The global object's class is known by its address, all others by the finalise hook from
// ClassOps.
bool BaseScriptObject::IsScriptClass(const JSClass* jsClass) noexcept
{
    return jsClass == GlobalScriptObject::Class() ||
           (jsClass && jsClass->cOps && jsClass->cOps->finalize == &BaseScriptObject::FinalizeHook);
}

// A proxy is asked for separately, as its class need not carry the finalise hook.
bool BaseScriptObject::IsScriptObject(JSObject* object) noexcept
{
    return object && (IsScriptClass(JS::GetClass(object)) || ScriptObjectProxy::Is(object));
}

// Null for foreign objects and for script objects not bound yet. The class is checked first,
// because an object of another class may have no such slot or use it for something else.
BaseScriptObject* BaseScriptObject::FromJSObject(JSObject* object) noexcept
{
    if (!IsScriptObject(object))
        return nullptr;
    const JS::Value& slot = JS::GetReservedSlot(object, kPrivateSlot);
    // SpiderMonkey encodes a private pointer as a double, so this test tells it from an integer
    // tag and from undefined.
    return slot.isDouble() ? static_cast<BaseScriptObject*>(slot.toPrivate()) : nullptr;
}

bool BaseScriptObject::IsOfClass(JSObject* object, const JSClass* jsClass) noexcept
{
    return object && jsClass && JS::GetClass(object) == jsClass && IsScriptObject(object);
}

// True for an empty slot as well as for a tag; only a stored native pointer makes it false.
bool BaseScriptObject::IsUnboundOfClass(JSObject* object, const JSClass* jsClass) noexcept
{
    return IsOfClass(object, jsClass) && GetPrivateValue(object) != kBoundValue;
}

// A native object with another class id gives null, just as a missing one does, so a caller cannot
// tell the two apart.
BaseScriptObject* BaseScriptObject::FromJSObjectChecked(JSContext* context, JSObject* object, int32_t classId)
{
    BaseScriptObject* native = nullptr;
    RunReportingErrors(context, [&] {
        BaseScriptObject* found = FromJSObject(object);
        if (found && found->GetClassId() == classId)
            native = found;
    });
    return native;
}

// A null native object empties the slot. The class is not checked, so the caller must pass an
// object that has this slot.
void BaseScriptObject::SetPrivate(JSObject* object, BaseScriptObject* native) noexcept
{
    if (object)
        JS::SetReservedSlot(object, kPrivateSlot, native ? JS::PrivateValue(native) : JS::UndefinedValue());
}

// Overwrites whatever the slot holds, a native pointer included, so it is for objects that are not
// bound.
void BaseScriptObject::SetPrivateTag(JSObject* object, int32_t tag) noexcept
{
    if (object)
        JS::SetReservedSlot(object, kPrivateSlot, JS::Int32Value(tag));
}

// Reduces the slot to a number: a tag of 7 gives 7, a native pointer gives kBoundValue, and an
// empty slot or a foreign object gives 0. A tag of 0 therefore looks the same as no tag.
uintptr_t BaseScriptObject::GetPrivateValue(JSObject* object) noexcept
{
    if (!IsScriptObject(object))
        return 0;
    const JS::Value& slot = JS::GetReservedSlot(object, kPrivateSlot);
    if (slot.isInt32())
        return static_cast<uintptr_t>(slot.toInt32());
    return slot.isDouble() ? kBoundValue : 0;
}
