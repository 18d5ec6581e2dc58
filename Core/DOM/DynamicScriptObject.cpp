/*
 * Publishes a host object as a live script object. Publish makes and roots the object, AttachHost
 * stores the host and defines its properties and then its methods, and only then does the parent
 * get a property for it. Property reads and writes arrive by id in GetPropertyById and
 * SetPropertyById; method calls arrive in one shared native, which passes the called function's
 * name to CallHostMethod. Object-valued properties repeat the whole path one level down, and
 * nested_ keeps those objects rooted until OnFinalize.
 */
#include "Core/DOM/DynamicScriptObject.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Utf8.h"
#include "Core/DOM/IScriptableObject.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptErrorGuard.h"
#include "Core/ScriptEngine/ScriptNative.h"
#include "Core/ScriptEngine/ScriptText.h"
#include "Core/ScriptEngine/ScriptValue.h"

#include <array>
#include <vector>

namespace {

constexpr const char16_t* kDynamicScriptObjectModule = u"Core\\DOM\\DynamicScriptObject";
constexpr int32_t kNoHostError = 4;
// Property ids travel as one-byte tiny ids.
constexpr int32_t kLargestPropertyId = 127;

[[noreturn]] void Raise(int32_t line)
{
    ThrowQVException(kDynamicScriptObjectModule, line, kScriptObjectError);
}

using NameBuffer = std::array<char16_t, IScriptableObject::kNameCapacity>;

// The name a host wrote, cut at the buffer's end whatever it wrote.
WideString NameIn(NameBuffer& buffer)
{
    // The host may have filled all 512 places without a terminator; overwriting the last one
    // bounds the string at 511 characters.
    buffer.back() = u'\0';
    return WideString(buffer.data());
}

DynamicScriptObject* Self(JSContext* context, const JS::CallArgs& args)
{
    // A script can call these functions with another object as this; the cast then gives null and
    // the call ends in the same error 4 as an object without a host.
    auto* self = dynamic_cast<DynamicScriptObject*>(ScriptNative::NativeThis(context, args));
    if (!self)
        throw CScriptErrorException(kNoHostError);
    return self;
}

bool HostToString(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Set before anything can throw, so a failed argument check or a foreign this leaves undefined
    // as the result.
    args.rval().setUndefined();
    RunReportingErrors(context, [&] {
        if (args.length() != 0)
            throw CScriptErrorException(CScriptErrorException::kArgumentCount);
        args.rval().set(ScriptValue::FromString(context, Self(context, args)->GetHostName()));
    });
    return true;
}

// The native of every host method: the callee's name says which.
bool CallNative(JSContext* context, unsigned argc, JS::Value* vp)
{
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The result slot holds the callee until it is set.
    JSFunction* function = JS_GetObjectFunction(&args.callee());
    // A function without a name has no id. It becomes undefined here and is raised inside the
    // guarded block below, where the other errors of the call are thrown too.
    JSString* id = function ? JS_GetFunctionId(function) : nullptr;
    JS::RootedValue name(context, id ? JS::StringValue(id) : JS::UndefinedValue());
    args.rval().setUndefined();
    RunReportingErrors(context, [&] {
        if (!name.isString())
            Raise(__LINE__);
        Self(context, args)->CallHostMethod(ScriptText::ToWide(context, name), args);
    });
    return true;
}

}  // namespace

BaseScriptObject* DynamicScriptObject::Create(int32_t, JSContext* context, JS::HandleObject object,
                                              const JS::HandleValueArray&)
{
    // The object starts without a host, so accesses fail in Host() until AttachHost has run.
    return object ? new DynamicScriptObject(context, object) : nullptr;
}

void DynamicScriptObject::RegisterMethods(ScriptMethodList& methods)
{
    methods.push_back({"toString", &HostToString, 0});
}

DynamicScriptObject* DynamicScriptObject::Publish(ScriptContext& context, BaseScriptObject& parent,
                                                  IScriptableObject* host)
{
    auto* made = dynamic_cast<DynamicScriptObject*>(NewObject(context, &parent));
    // Null covers both an object that was not made and one of another class.
    if (!made)
        Raise(__LINE__);
    // Rooted while it is made: defining the host's members may collect.
    made->AddRoot();
    try {
        // Attaching comes before publishing, so a failure here leaves no half-defined object on
        // the parent. It also raises on a null host before GetName is called through it.
        made->AttachHost(host);
        NameBuffer name{};
        host->GetName(static_cast<int32_t>(name.size()), name.data());
        parent.PublishAsProperty(*made, Utf16ToUtf8Lossy(NameIn(name).View()).c_str());
    } catch (...) {
        // Either way out drops the temporary root. After success the parent's property keeps the
        // object reachable, and a caller that stores the pointer adds a root of its own.
        made->RemoveRoot();
        throw;
    }
    made->RemoveRoot();
    return made;
}

void DynamicScriptObject::AttachHost(IScriptableObject* host)
{
    // A second attach would define a second host's members over the first's, so it is refused like
    // a null host.
    if (host_ || !host)
        Raise(__LINE__);
    host_ = host;
    DefineHostProperties();
    DefineHostMethods();
}

void DynamicScriptObject::DefineHostProperties()
{
    const int32_t count = host_->GetPropertyCount();
    for (int32_t index = 0; index < count; ++index) {
        NameBuffer buffer{};
        int32_t type = ScriptVariant::kEmpty;
        bool readOnly = false;
        // If the host answers true but leaves the id alone, it stays -1 and the range check drops
        // the property.
        int32_t id = -1;
        if (!host_->GetPropertyInfo(index, static_cast<int32_t>(buffer.size()), buffer.data(), &type, &readOnly, &id))
            continue;
        // An id the script engine cannot carry would reach another property.
        if (id < 0 || id > kLargestPropertyId || nested_.count(id))
            continue;
        // The range check keeps this cast exact: 127 stays 127, while 128 would have become -128.
        DefineDynamicPropertyWithTinyId(NameIn(buffer), readOnly, static_cast<int8_t>(id));
        if (type != ScriptVariant::kObject)
            continue;
        ScriptVariant value;
        host_->GetProperty(id, value);
        // A null object leaves nested_ without an entry, so the property stays an ordinary one and
        // reads keep going to the host.
        if (IScriptableObject* object = value.GetObject()) {
            // This also puts the nested object on this one under its own host name; the property
            // defined above finds it by id through nested_.
            DynamicScriptObject* nested = Publish(GetScriptContext(), *this, object);
            // The map holds a plain pointer the collector does not see, and Publish has already
            // dropped its root. ReleaseNested gives this one back.
            nested->AddRoot();
            nested_.emplace(id, nested);
        }
    }
}

void DynamicScriptObject::DefineHostMethods()
{
    JSContext* context = GetJSContext();
    JSAutoRealm realm(context, GetJSObject());
    JS::RootedObject self(context, GetJSObject());
    const int32_t count = host_->GetMethodCount();
    for (int32_t index = 0; index < count; ++index) {
        NameBuffer buffer{};
        int32_t arity = 0;
        if (!host_->GetMethodInfo(index, static_cast<int32_t>(buffer.size()), buffer.data(), &arity))
            continue;
        const WideString name = NameIn(buffer);
        const std::u16string_view text = name.View();
        // The name given here is the one CallNative later reads back to choose the host method.
        // The arity, with -1 taken as 0, does not limit a call: CallHostMethod passes on as many
        // arguments as the script gave.
        if (!JS_DefineUCFunction(context, self, text.data(), text.size(), &CallNative,
                                 static_cast<unsigned>(arity < 0 ? 0 : arity), JSPROP_ENUMERATE)) {
            // The failure goes on as a C++ exception alone, with no engine exception left pending
            // beside it.
            JS_ClearPendingException(context);
            Raise(__LINE__);
        }
    }
}

IScriptableObject& DynamicScriptObject::Host() const
{
    if (!host_)
        throw CScriptErrorException(kNoHostError);
    return *host_;
}

WideString DynamicScriptObject::GetHostName() const
{
    NameBuffer name{};
    Host().GetName(static_cast<int32_t>(name.size()), name.data());
    return NameIn(name);
}

void DynamicScriptObject::CallHostMethod(const WideString& name, const JS::CallArgs& args)
{
    IScriptableObject& host = Host();
    JSContext* context = GetJSContext();
    // The host may use the argument array only during the call, since it dies with this vector.
    // Without arguments the count is 0 and the pointer may be null.
    std::vector<ScriptVariant> arguments;
    arguments.reserve(args.length());
    for (unsigned i = 0; i < args.length(); ++i)
        arguments.push_back(ScriptVariant::FromValue(context, args[i]));
    ScriptVariant result;
    host.CallMethod(name.GetText(), static_cast<int32_t>(arguments.size()), arguments.data(), result);
    args.rval().set(result.ToValue(context));
}

void DynamicScriptObject::GetPropertyById(int32_t id, JS::MutableHandleValue value)
{
    IScriptableObject& host = Host();
    // Nested objects are answered from the map, so repeated reads give the same script object. If
    // its script object is gone, the value stays as the caller passed it.
    const auto nested = nested_.find(id);
    if (nested != nested_.end()) {
        if (JSObject* object = nested->second->GetJSObject())
            value.setObject(*object);
        return;
    }
    ScriptVariant read;
    host.GetProperty(id, read);
    value.set(read.ToValue(GetJSContext()));
}

void DynamicScriptObject::SetPropertyById(int32_t id, JS::HandleValue value)
{
    IScriptableObject& host = Host();
    // A write to a nested object's property is dropped without an error, which keeps the map and
    // the property in step.
    if (nested_.count(id))
        return;
    host.SetProperty(id, ScriptVariant::FromValue(GetJSContext(), value));
}

void DynamicScriptObject::OnFinalize()
{
    ReleaseNested();
}

void DynamicScriptObject::ReleaseNested() noexcept
{
    for (auto& [id, nested] : nested_)
        nested->RemoveRoot();
    // Emptied so that a second call cannot remove the same roots twice.
    nested_.clear();
}
