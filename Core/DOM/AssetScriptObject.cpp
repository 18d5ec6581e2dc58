#include "Core/DOM/AssetScriptObject.h"

#include "Common/Code/HResult.h"
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/Swallowing.h"
#include "Core/Component/Asset.h"
#include "Core/DOM/AssetCollectionScriptObject.h"
#include "Core/DOM/ContextScriptObject.h"
#include "Core/DOM/ParameterValueObjects.h"
#include "Core/DOM/ScriptArguments.h"
#include "Core/DOM/ScriptEnvironment.h"
#include "Core/DOM/ScriptHostAccess.h"
#include "Core/DOM/ScriptObjectReach.h"
#include "Core/DOM/ValueScriptArguments.h"
#include "Core/Presentation/Presentation.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/GlobalScriptObject.h"
#include "Core/ScriptEngine/MainScriptContext.h"
#include "Core/ScriptEngine/ScriptObjectProxy.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/ScriptEngine/ScriptThreadRuntime.h"
#include "Core/ScriptEngine/ScriptValue.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"
#include "Core/VirtualAssets/VAsset.h"

#include <js/Proxy.h>
#include <js/String.h>

#include <string>
#include <string_view>

namespace {

// The collection property's value: through a script's getter only inside a
// run that may run script.
bool ReadCollectionProperty(JSContext* context, JS::HandleObject self, std::u16string_view name,
                            JS::MutableHandleValue value)
{
    // Script runs only inside a watched run that is not stopped: a notice
    // outside one (a frame's activation, a load) or inside a stopped one
    // takes the property as it stands and runs no getter a script put there.
    const ScriptThreadRuntime* runtime = ScriptThreadRuntime::Current();
    if (runtime && runtime->IsRunning() && !runtime->IsStopped())
        return JS_GetUCProperty(context, self, name.data(), name.size(), value);
    // An accessor or a missing property comes out as undefined, which CollectionFor treats like a
    // deleted collection.
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(context);
    if (!JS_GetOwnUCPropertyDescriptor(context, self, name.data(), name.size(), &descriptor))
        return false;
    if (descriptor.get().isSome() && descriptor.get()->isDataDescriptor())
        value.set(descriptor.get()->value());
    else
        value.setUndefined();
    return true;
}

constexpr const char16_t* kAssetScriptObjectModule = u"Core\\DOM\\AssetScriptObject";
// The attribute read as the child's name when a child is added or removed by its script object.
constexpr int32_t kNameId = 23;
// Must stay equal to AssetCollectionScriptObject::kClassId: the prototype is found by it, and the
// casts to that class rest on it.
constexpr int32_t kCollectionClassId = 0xE;

// Whether the property key is the name, compared without making a copy of
// the key: every property look-up on an object with collections held back
// asks.
bool IdIs(JSContext* context, JS::HandleId id, const WideString& name)
{
    // Needs a string key; DefinePendingProperty tests isAtom before it asks. The lengths are
    // compared first, so most mismatches end without reading a character.
    JSString* key = id.toString();
    const std::u16string_view text = name.View();
    if (JS_GetStringLength(key) != text.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = 0;
        if (!JS_GetStringCharAt(context, key, i, &c) || c != text[i])
            return false;
    }
    return true;
}
// The text of a property key: a name, or an index in decimal; false for a
// symbol.
bool IdText(JSContext* context, JS::HandleId id, std::u16string& text)
{
    // The engine keeps an index key as an integer, so a child named "7" is looked up under the
    // integer 7 and is found only if the digits are written out again.
    if (id.isInt()) {
        const std::string digits = std::to_string(id.toInt());
        text.assign(digits.begin(), digits.end());
        return true;
    }
    if (!id.isString())
        return false;
    JSString* key = id.toString();
    text.resize(JS_GetStringLength(key));
    // A failed copy returns false with an exception pending, which the caller has to clear; a
    // symbol returns false with none.
    return JS_CopyStringChars(context, mozilla::Range<char16_t>(text.data(), text.size()), key);
}

constexpr std::u16string_view kLibraryPrefix = u"library://";
// Roughly what one component a script made holds natively (virtual asset,
// component, data object, attribute tables): the collector weighs a
// dropped one by it, or never hurries to free it.
constexpr size_t kOwnedComponentBytes = size_t{16} << 10;

// Takes the line from the caller, so the error carries the place of the failed check and not that
// of this helper.
[[noreturn]] void Raise(int32_t line, HRESULT code = kScriptObjectError)
{
    ThrowQVException(kAssetScriptObjectModule, line, code);
}

// Attribute ids above 127 travel as negative tiny ids.
int32_t AttributeIdOf(int8_t tinyId) noexcept
{
    // For example, -56 becomes 200. Widening the signed value directly would ask the table for
    // attribute -56.
    return static_cast<uint8_t>(tinyId);
}

bool HasLibraryPrefix(const WideString& name)
{
    const std::u16string_view text = name.View();
    if (text.size() < kLibraryPrefix.size())
        return false;
    for (size_t i = 0; i < kLibraryPrefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != kLibraryPrefix[i])
            return false;
    }
    return true;
}

const ScriptEnvironment& EnvironmentFor(JSContext* context, int32_t line)
{
    const ScriptEnvironment* environment = ScriptHostAccess::EnvironmentOf(context);
    // Callers use the presentation without a test of their own, so a missing one has to raise
    // here.
    if (!environment || !environment->presentation)
        Raise(line);
    return *environment;
}

// The prototype of the script class of the virtual asset's type.
BaseScriptObject& PrototypeFor(JSContext* context, VAsset& asset, int32_t line)
{
    GlobalScriptObject* global = ScriptContext::GlobalFromJSContext(context);
    BaseScriptObject* prototype = nullptr;
    // The asset's type code doubles as the class id of its script class.
    if (!global || !global->FindClassPrototype(static_cast<int32_t>(asset.GetTypeCode()), &prototype) || !prototype)
        Raise(line, E_FAIL);
    return *prototype;
}

// A new object of the prototype's class bound to the JSObject under
// construction and to the virtual asset, kept in the asset's slot.
AssetScriptObject* BindNewObject(BaseScriptObject& prototype, JS::HandleObject object, VAsset& asset,
                                 const ScriptEnvironment& environment, int32_t line)
{
    auto* made = dynamic_cast<AssetScriptObject*>(prototype.CreateScriptObject(object, nullptr, 3));
    if (!made)
        Raise(line);
    // Comes before the slot is set: it raises for an asset without usable data, and the slot is
    // then not pointed at an object that failed to bind.
    made->SetVirtualAsset(&asset);
    environment.scriptObjects.Set(&asset, made);
    return made;
}

}  // namespace

AssetScriptObject::AssetScriptObject(JSContext* context, JSObject* object) : BaseScriptObject(context, object) {}

AssetScriptObject::~AssetScriptObject()
{
    // Has to run while asset_ is still set. For an owned asset it clears the slot itself and
    // empties asset_; the second call does the unhooking for an object that does not own its
    // asset.
    DestroyOwnedAsset();
    LetGoOfAsset();
}

void AssetScriptObject::DestroyOwnedAsset() noexcept
{
    VAsset* asset = asset_.Get();
    if (!ownsAsset_ || !asset)
        return;
    // The world must not find this object, half destroyed, while the
    // subtree goes; the virtual asset has left its mediator either way and
    // is deleted here.
    LetGoOfAsset();
    // Emptied before Destroy, so a call that comes back to this object meanwhile finds no asset
    // instead of one being taken apart. The local pointer carries the work on.
    asset_.Reset();
    // An exception leaving this noexcept method would end the program, so each step is wrapped by
    // itself. The delete follows only when Destroy came through.
    const bool destroyed = Swallowing([asset] { asset->Destroy(); });
    if (destroyed)
        Swallowing([asset] { delete asset; });
}

void AssetScriptObject::TakeOwnership() noexcept
{
    // From here on the destructor takes the asset down with this object, and HoldIfMadeByScript
    // starts to return a root for it.
    ownsAsset_ = true;
    SetAssociatedMemory(kOwnedComponentBytes);
}

void AssetScriptObject::LetGoOfAsset() noexcept
{
    // A script may still hold the context object when this one goes, so it must lose its asset
    // here too.
    if (ContextScriptObject* context = GetContextObject())
        context->SetVirtualAsset(nullptr);
    // A slot must never name an object that is gone.
    VAsset* asset = asset_.Get();
    // The slot is cleared only if it names this object; another object may have been bound to the
    // asset since.
    if (asset && asset->GetUserSlot(0) == static_cast<BaseScriptObject*>(this))
        asset->SetUserSlot(0, nullptr);
}

ContextScriptObject* AssetScriptObject::GetContextObject() const
{
    return context_ ? context_->As<ContextScriptObject>() : nullptr;
}

BaseScriptObject* AssetScriptObject::FindValueObject(const WideString& name) const
{
    // Gives null for a name that has no value object, which includes parameters of plain types
    // such as numbers and text.
    const auto found = valueObjects_.find(name);
    return found == valueObjects_.end() ? nullptr : found->second->GetNative();
}

Publishable* AssetScriptObject::GetDataObject() const
{
    VAsset* asset = asset_.Get();
    auto* component = asset ? dynamic_cast<CAsset*>(asset->GetComponent()) : nullptr;
    Publishable* data = component ? component->GetPublishable() : nullptr;
    // The type has to be the one seen by SetVirtualAsset, because table_ was made for it. Data of
    // another type put in since then counts as no data, so the table is not applied to it.
    return data && data->GetTypeCode() == dataType_ ? data : nullptr;
}

bool AssetScriptObject::EnsureValid(bool raise) const
{
    // Asked anew on each access: the table stays once it is made, but the component's data can go
    // or change its type in the meantime.
    const bool valid = table_.Get() && GetDataObject();
    if (!valid && raise)
        Raise(__LINE__);
    return valid;
}

void AssetScriptObject::SetVirtualAsset(VAsset* asset)
{
    // Moving to another asset frees the old one's slot first; binding the same asset again leaves
    // the slot as it is.
    if (asset_.Get() && asset_.Get() != asset)
        LetGoOfAsset();
    asset_ = asset ? asset->GetRef() : VAssetRef();
    dataType_ = 0;
    table_.Reset();
    // A null asset ends here with the object unbound: no type and no table, so EnsureValid fails
    // until another asset is set.
    if (!asset)
        return;
    auto* component = dynamic_cast<CAsset*>(asset->GetComponent());
    Publishable* data = component ? component->GetPublishable() : nullptr;
    dataType_ = data ? data->GetTypeCode() : 0;
    table_.Assign(data ? AttributeTableRegistry::Create(dataType_, nullptr) : nullptr);
    if (ContextScriptObject* context = GetContextObject())
        context->SetVirtualAsset(asset);
    // Raises when the asset has no data or no table exists for its type. The asset and the context
    // object are set by then, so a caller that catches the error holds an object that is bound but
    // not valid.
    EnsureValid(true);
}

VAsset& AssetScriptObject::LiveAsset() const
{
    EnsureValid(true);
    // The check reaches the data through the asset, so once it has passed the asset cannot be
    // null.
    return *asset_.Get();
}

CAsset& AssetScriptObject::Component() const
{
    auto* component = dynamic_cast<CAsset*>(LiveAsset().GetComponent());
    if (!component)
        Raise(__LINE__, E_FAIL);
    return *component;
}

VTimeAspect& AssetScriptObject::TimeBaseOwner() const
{
    // Reading and setting the context type both come through here, so they act on the same owner;
    // an asset without one is an error.
    VTimeAspect* owner = LiveAsset().GetTimeAspect().GetTimeBaseOwner();
    if (!owner)
        Raise(__LINE__);
    return *owner;
}

BaseScriptObject* AssetScriptObject::ObjectOf(VAsset* asset) const
{
    return ScriptObjectReach::Reach(GetJSContext(), asset);
}

template <typename T>
T AssetScriptObject::ReadAttribute(int8_t attributeId)
{
    EnsureValid(true);
    // Starts as false, zero or empty text, which is what the script gets if the table leaves the
    // value untouched.
    T value{};
    table_->GetTyped(AttributeIdOf(attributeId), GetDataObject(), value);
    return value;
}

template <typename T>
void AssetScriptObject::WriteAttribute(const T& value, int8_t attributeId)
{
    EnsureValid(true);
    table_->SetTyped(AttributeIdOf(attributeId), GetDataObject(), value);
}

bool AssetScriptObject::GetBool(int8_t attributeId) { return ReadAttribute<bool>(attributeId); }
void AssetScriptObject::SetBool(bool value, int8_t attributeId) { WriteAttribute(value, attributeId); }
WideString AssetScriptObject::GetString(int8_t attributeId) { return ReadAttribute<WideString>(attributeId); }
void AssetScriptObject::SetString(const WideString& value, int8_t attributeId) { WriteAttribute(value, attributeId); }
float AssetScriptObject::GetFloat(int8_t attributeId) { return ReadAttribute<float>(attributeId); }
int32_t AssetScriptObject::GetLong(int8_t attributeId) { return ReadAttribute<int32_t>(attributeId); }
void AssetScriptObject::SetLong(int32_t value, int8_t attributeId) { WriteAttribute(value, attributeId); }

void AssetScriptObject::SetFloat(float value, int8_t attributeId)
{
    // Checked ahead of the write, so a NaN or an infinity does not reach the attribute.
    ScriptArguments::RequireFinite(value);
    WriteAttribute(value, attributeId);
}

int32_t AssetScriptObject::GetId(int8_t)
{
    return Component().GetId();
}

WideString AssetScriptObject::GetType(int8_t)
{
    return Component().GetTypeName();
}

JSObject* AssetScriptObject::GetParent(int8_t)
{
    VAsset* parent = LiveAsset().GetAssetParent();
    // Having no parent is a normal answer and gives null; a parent whose script object cannot be
    // reached is an error.
    if (!parent)
        return nullptr;
    BaseScriptObject* object = ObjectOf(parent);
    if (!object)
        Raise(__LINE__);
    return object->GetJSObject();
}

JSObject* AssetScriptObject::GetContext(int8_t)
{
    EnsureValid(true);
    // Made when a script first asks: most components' objects (a file's
    // ten thousand behaviors) never are, and each would be one more object.
    if (!context_) {
        BaseScriptObject* made = ContextScriptObject::NewObject(GetScriptContext(), nullptr);
        if (!made || !made->GetJSObject())
            Raise(__LINE__);
        // Stored before it is bound, because GetContextObject looks through context_. From then on
        // SetVirtualAsset and LetGoOfAsset keep the context object in step with the asset.
        context_ = std::make_unique<RootedScriptObject>(GetJSContext(), made);
        if (ContextScriptObject* bound = GetContextObject())
            bound->SetVirtualAsset(asset_.Get());
    }
    return context_->GetJSObject();
}

int32_t AssetScriptObject::GetContextType(int8_t)
{
    return TimeBaseOwner().GetTimeMode();
}

void AssetScriptObject::SetContextType(int32_t mode, int8_t)
{
    TimeBaseOwner().SetTimeMode(mode);
}

void AssetScriptObject::GetPropertyByName(const WideString& name, JS::MutableHandleValue value)
{
    // A parameter of a component that is gone is an error, not a stale value.
    EnsureValid(true);
    const CBVSParam* parameter = GetDataObject()->FindParameter(name);
    // An unknown name is no error: the value stays as the caller passed it in.
    if (!parameter)
        return;
    const DataValueRef& held = parameter->GetValue();
    switch (parameter->GetType()) {
    case CBVSParam::kColor:
    case CBVSParam::kVector:
    case CBVSParam::kRotation:
        // Hands out the one object kept for the name, so two reads of a color give the same object
        // and a script can change the parameter through it.
        if (const auto found = valueObjects_.find(name); found != valueObjects_.end() && found->second->GetJSObject())
            value.setObject(*found->second->GetJSObject());
        break;
    case CBVSParam::kString:
        // TryGet gives null when the held value is of another kind than the parameter's type, and
        // the value then stays as it came. The cases below work the same way.
        if (const WideString* text = held.TryGet<kDataKindString>())
            value.set(ScriptValue::FromString(GetJSContext(), *text));
        break;
    case CBVSParam::kList:
        // A list reads as the index of its selected entry, not as its entries.
        if (const QVList* list = held.TryGet<kDataKindList>())
            value.setInt32(list->GetSelected());
        break;
    case CBVSParam::kFloat:
        if (const float* number = held.TryGet<kDataKindFloat>())
            value.set(ScriptValue::FromFloat(*number));
        break;
    case CBVSParam::kBoolean:
        if (const bool* flag = held.TryGet<kDataKindBool>())
            value.setBoolean(*flag);
        break;
    case CBVSParam::kLong:
        if (const int32_t* number = held.TryGet<kDataKindLong>())
            value.setInt32(*number);
        break;
    default:
        break;
    }
}

void AssetScriptObject::SetPropertyByName(const WideString& name, JS::HandleValue value)
{
    EnsureValid(true);
    CBVSParam* parameter = GetDataObject()->FindParameter(name);
    // Assigning to a name that is no parameter changes nothing here and raises nothing.
    if (!parameter)
        return;
    JSContext* context = GetJSContext();
    DataValueRef& held = parameter->GetValue();
    switch (parameter->GetType()) {
    case CBVSParam::kColor:
    case CBVSParam::kVector:
    case CBVSParam::kRotation:
        // Changed through its value object, never replaced.
        Raise(__LINE__);
    case CBVSParam::kString:
        held.SetString(ScriptValue::ToString(context, value));
        break;
    case CBVSParam::kList: {
        QVList* list = held.TryGet<kDataKindList>();
        if (!list)
            Raise(__LINE__);
        // Written by index, the same number that reading the parameter gives back. The entry count
        // goes along as the limit for the index.
        list->SetSelected(ScriptArguments::ToIndex(context, value, -1, list->GetCount()));
        break;
    }
    case CBVSParam::kFloat:
        held.SetFloat(ValueScriptArguments::ToFiniteFloat(context, value));
        break;
    case CBVSParam::kBoolean:
        held.SetBool(ScriptValue::ToBool(context, value));
        break;
    case CBVSParam::kLong:
        held.SetLong(ValueScriptArguments::ToCheckedInt(context, value));
        break;
    default:
        break;
    }
}

void AssetScriptObject::OnSetProperty(const WideString& name, JS::HandleValue)
{
    // Kept in order of assignment, repeats included: setting x, y and x again records x, y, x.
    // CopyAssignedProperties replays the list on a copy.
    assignedNames_.push_back(name);
}

void AssetScriptObject::DefineCollections()
{
    const size_t count = GetChildCollections().size();
    if (count > 32)
        Raise(__LINE__);
    // One bit stands for each map entry still to be made: three entries give (1 << 3) - 1 = 7, the
    // bits 0 to 2. Shifting a 32-bit value by 32 is undefined in C++, so a full set of 32 has its
    // own case, and more than 32 would not fit the mask.
    pendingCollections_ = count == 32 ? UINT32_MAX : (uint32_t{1} << count) - 1;
    collectionKeysPlaced_ = count == 0;
}

void AssetScriptObject::PlaceCollectionKeys()
{
    JSObject* self = GetJSObject();
    if (collectionKeysPlaced_ || !self)
        return;
    // The object itself stands in as the value, so each collection's key takes its place in the
    // enumeration order before the collection exists.
    JS::RootedValue standIn(GetJSContext(), JS::ObjectValue(*self));
    uint32_t bit = 1;
    // Bit n belongs to the nth entry. DefineCollections, MakePendingCollections and
    // CollectionBitFor count the same way, so the map must keep its order for the life of the
    // object.
    for (const auto& entry : GetChildCollections()) {
        if ((pendingCollections_ & bit) != 0 && !DefineChildName(entry.second, standIn))
            Raise(__LINE__);
        bit <<= 1;
    }
    // Set after the last key is on: if one fails and raises, the next call goes through the
    // pending ones again.
    collectionKeysPlaced_ = true;
}

template <typename Wanted>
void AssetScriptObject::MakePendingCollections(Wanted wanted)
{
    uint32_t bit = 1;
    for (const auto& entry : GetChildCollections()) {
        if ((pendingCollections_ & bit) != 0 && wanted(entry.second)) {
            // Cleared before the collection is made, so a look-up that comes back here during the
            // making does not start it a second time.
            pendingCollections_ &= ~bit;
            MakeCollection(entry.second);
        }
        bit <<= 1;
    }
}

void AssetScriptObject::DefinePendingProperty(JSContext* context, JS::HandleId id)
{
    // The collections' keys go on ahead of any child's name, whichever key is asked for first.
    PlaceCollectionKeys();
    // Integer and symbol keys are passed over here, as IdIs can compare only strings.
    if (pendingCollections_ != 0 && id.isAtom())
        MakePendingCollections([&](const WideString& name) { return IdIs(context, id, name); });
    if (!childNames_.HasUnsettled())
        return;
    std::u16string text;
    if (!IdText(context, id, text)) {
        // This step only prepares a property, so its own failure must not surface in the script's
        // look-up, which goes on without it.
        JS_ClearPendingException(context);
        return;
    }
    const size_t position = childNames_.Find(text);
    if (position != ChildNameTable::kNone)
        SettleChildNames(position);
}

void AssetScriptObject::DefineAllPendingProperties()
{
    // A listing hands out keys, not values: the names go on as stand-ins.
    SettleChildNames(ChildNameTable::kNone);
}

void AssetScriptObject::BeforeNewOwnProperty(JSContext*, JS::HandleId)
{
    // The held names came before the new key.
    SettleChildNames(ChildNameTable::kNone);
}

bool AssetScriptObject::DefineChildName(const WideString& name, JS::HandleValue value)
{
    JSObject* self = GetJSObject();
    if (!self)
        return false;
    JSContext* context = GetJSContext();
    JSAutoRealm realm(context, self);
    // On the target: the proxy's own hooks must not see the books being kept.
    JS::RootedObject target(context, ScriptObjectProxy::Is(self) ? js::GetProxyTargetObject(self) : self);
    const std::u16string_view text = name.View();
    if (!JS_DefineUCProperty(context, target, text.data(), text.size(), value, JSPROP_ENUMERATE | JSPROP_READONLY)) {
        JS_ClearPendingException(context);
        return false;
    }
    return true;
}

void AssetScriptObject::SettleChildNames(size_t position)
{
    JSObject* self = GetJSObject();
    if (!self)
        return;
    PlaceCollectionKeys();
    // A stand-in holds the object itself, which no child's name can.
    JS::RootedValue standIn(GetJSContext(), JS::ObjectValue(*self));
    childNames_.ReleaseThrough(position, [&](const WideString& name) { return DefineChildName(name, standIn); });
    if (position != ChildNameTable::kNone && childNames_.StateAt(position) == ChildNameTable::State::Standing)
        SettleStandingName(position);
}

void AssetScriptObject::SettleStandingName(size_t position)
{
    JSObject* self = GetJSObject();
    const WideString name = childNames_.NameAt(position);
    JSContext* context = GetJSContext();
    JSAutoRealm realm(context, self);
    JS::RootedObject target(context, ScriptObjectProxy::Is(self) ? js::GetProxyTargetObject(self) : self);
    const std::u16string_view text = name.View();
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(context);
    if (!JS_GetOwnUCPropertyDescriptor(context, target, text.data(), text.size(), &descriptor)) {
        JS_ClearPendingException(context);
        return;
    }
    // A script that deleted or redefined the name has what it made.
    const bool standing = descriptor.get().isSome() && descriptor.get()->isDataDescriptor() &&
                          descriptor.get()->value().isObject() && &descriptor.get()->value().toObject() == self;
    childNames_.SetState(position, ChildNameTable::State::Defined);
    if (!standing)
        return;
    BaseScriptObject* child = ObjectOf(childNames_.ChildAt(position));
    JS::RootedValue value(context);
    // A child without a script object leaves the name in place with the value undefined.
    if (child && child->GetJSObject())
        value.setObject(*child->GetJSObject());
    if (!DefineChildName(name, value))
        Raise(__LINE__);
}

void AssetScriptObject::MakeCollection(const WideString& name)
{
    if (!GetJSObject())
        Raise(__LINE__);
    // A child published under the name took its place, as it would have
    // taken the collection's.
    if (const size_t child = childNames_.Find(name.View());
        child != ChildNameTable::kNone && childNames_.StateAt(child) != ChildNameTable::State::Held)
        return;
    JSContext* context = GetJSContext();
    JSAutoRealm realm(context, GetJSObject());
    BaseScriptObject* prototype = nullptr;
    if (!GetGlobal().FindClassPrototype(kCollectionClassId, &prototype) || !prototype)
        Raise(__LINE__);
    // Reached at most once for each pending bit, so from here on the collection on the property is
    // the one that AddChild and RemoveChild keep up to date.
    BaseScriptObject* collection = prototype->CreateScriptObject(nullptr, nullptr, 3);
    if (!collection || !collection->GetJSObject())
        Raise(__LINE__);
    // The children attached so far join it in the order they came.
    auto& members = static_cast<AssetCollectionScriptObject&>(*collection);
    const ChildCollectionMap& collections = GetChildCollections();
    // Children logged while the collection was pending were not added to it by AddChild, so this
    // is their way in. Entries whose child is gone, or whose type has no collection by this name,
    // are passed over.
    children_.ForEach([&](const ChildLog::Entry& entry) {
        const auto kind = collections.find(entry.typeCode);
        VAsset* child = entry.child.Get();
        if (child && kind != collections.end() && kind->second == name)
            members.Add(entry.name, *child, entry.holdsName);
    });
    // It takes the place its name holds already: on the target, past the
    // proxy's books.
    JS::RootedValue held(context, JS::ObjectValue(*collection->GetJSObject()));
    if (!DefineChildName(name, held))
        Raise(__LINE__);
}

void AssetScriptObject::DefineParameterProperties()
{
    EnsureValid(true);
    MainScriptContext& context = GetScriptContext();
    Publishable* data = GetDataObject();
    // Every parameter gets a property, answered by GetPropertyByName and SetPropertyByName.
    // Parameters of a value type also need an object of their own, made or rebound below; calling
    // this again reuses the objects already made.
    for (const auto& [name, definition] : data->GetParameters()) {
        DefineDynamicProperty(name, false);
        CBVSParam* parameter = data->FindParameter(name);
        if (!parameter || !ParameterValueObjects::IsValueType(parameter->GetType()))
            continue;
        const auto found = valueObjects_.find(name);
        if (found != valueObjects_.end()) {
            // The component's data may hold a new value by now: the object
            // the script already has follows it.
            if (BaseScriptObject* object = found->second->GetNative())
                ParameterValueObjects::Bind(*object, *parameter);
            continue;
        }
        // Kept rooted, so the collector cannot free it between two reads. If none can be made
        // there is no entry, and reading the parameter leaves the value alone.
        if (BaseScriptObject* object = ParameterValueObjects::Make(context, *parameter))
            valueObjects_.emplace(name, std::make_unique<RootedScriptObject>(GetJSContext(), object));
    }
}

uint32_t AssetScriptObject::CollectionBitFor(uint32_t typeCode) const
{
    // The third entry of the map has the bit 4, for example; a type without a collection gets 0.
    uint32_t bit = 1;
    for (const auto& entry : GetChildCollections()) {
        if (entry.first == typeCode)
            return bit;
        bit <<= 1;
    }
    return 0;
}

BaseScriptObject* AssetScriptObject::CollectionFor(uint32_t typeCode) const
{
    const ChildCollectionMap& collections = GetChildCollections();
    const auto found = collections.find(typeCode);
    // A collection not made yet takes its members when it is made.
    if (found == collections.end() || !GetJSObject() || (pendingCollections_ & CollectionBitFor(typeCode)) != 0)
        return nullptr;
    JSContext* context = GetJSContext();
    JSAutoRealm realm(context, GetJSObject());
    JS::RootedObject self(context, GetJSObject());
    JS::RootedValue value(context);
    const std::u16string_view name = found->second.View();
    // Read through the property each time instead of from a stored pointer, so whatever a script
    // has put under the name counts.
    if (!ReadCollectionProperty(context, self, name, &value)) {
        // A getter's own exception ends here; a stop of the run leaves
        // nothing pending and stays for the script's next native, which
        // ends the script.
        JS_ClearPendingException(context);
        return nullptr;
    }
    // A collection property a script deleted is skipped quietly.
    if (value.isUndefined())
        return nullptr;
    // A value with no script object behind it raises below, whereas a script object of another
    // class gives null and the child joins no collection.
    BaseScriptObject* collection = value.isObject() ? FromJSObject(&value.toObject()) : nullptr;
    if (!collection)
        Raise(__LINE__);
    // The callers cast the result without a check of their own, so this comparison is what makes
    // the cast valid.
    return collection->GetClassId() == kCollectionClassId ? collection : nullptr;
}

void AssetScriptObject::AddChild(int32_t id, VAsset& child, const WideString& name, uint32_t typeCode)
{
    if (!GetJSObject())
        Raise(__LINE__);
    // Logged first, because the log decides whether this child holds the name, and because a
    // collection made later fills itself from the log. The entry also roots the object of a
    // component made by a script, which keeps the component alive while it is listed.
    const bool holdsName = children_.Add(id, child, name, typeCode, HoldIfMadeByScript(GetJSContext(), child));
    if (auto* collection = static_cast<AssetCollectionScriptObject*>(CollectionFor(typeCode)))
        collection->Add(name, child, holdsName);
    // A name on the object already takes the newer child, as a stand-in
    // until it is looked at.
    if (childNames_.Publish(name, child) == ChildNameTable::State::Defined) {
        const size_t position = childNames_.Find(name.View());
        JS::RootedValue standIn(GetJSContext(), JS::ObjectValue(*GetJSObject()));
        if (DefineChildName(name, standIn))
            childNames_.SetState(position, ChildNameTable::State::Standing);
    }
}

void AssetScriptObject::AddChild(AssetScriptObject* child)
{
    if (!child)
        Raise(__LINE__);
    EnsureValid(true);
    VAsset* asset = child->GetVirtualAsset();
    if (!asset || !child->GetJSObject())
        Raise(__LINE__);
    const WideString name = child->GetString(kNameId);
    // Here the class id serves as the type code that picks the collection, the reverse of
    // PrototypeFor.
    AddChild(child->GetId(0), *asset, name, static_cast<uint32_t>(child->GetClassId()));
    // The child's object exists already, so nothing is saved by waiting: its name gets the real
    // value now.
    SettleChildNames(childNames_.Find(name.View()));
}

void AssetScriptObject::RemoveChild(AssetScriptObject* child)
{
    EnsureValid(true);
    if (!child)
        Raise(__LINE__);
    // The id and the name below are read through the child's asset, so a child that has lost it
    // cannot be removed this way.
    VAsset* asset = child->GetVirtualAsset();
    if (!asset)
        Raise(__LINE__);
    RemoveChild(child->GetId(0), *asset, child->GetString(kNameId));
}

void AssetScriptObject::AdoptChildren(ChildLog&& children, ChildNameTable&& names)
{
    // Made just now: no collection and no child's name is on the object yet.
    children_ = std::move(children);
    // Replaces the log and the names outright instead of merging them, so anything added before
    // would be lost.
    childNames_ = std::move(names);
}

void AssetScriptObject::RemoveChild(int32_t id, const VAsset& child, const WideString& name)
{
    // An id that is not in the log ends the call before a collection or a name is touched.
    if (!children_.Remove(id))
        return;
    // A collection still pending gives null here and needs nothing: when it is made, it reads the
    // log, which has already dropped this child.
    if (auto* collection = static_cast<AssetCollectionScriptObject*>(CollectionFor(child.GetTypeCode())))
        collection->Remove(child);
    // Goes on only if the name has a property to take off the object.
    if (!childNames_.Withdraw(name.View()) || !GetJSObject())
        return;
    JSContext* context = GetJSContext();
    JSAutoRealm realm(context, GetJSObject());
    JS::RootedObject self(context, GetJSObject());
    const std::u16string_view text = name.View();
    JS::ObjectOpResult result;
    // A refused delete, as of a property a script made non-configurable, returns true with a
    // failed result, so both have to be tested.
    if (!JS_DeleteUCProperty(context, self, text.data(), text.size(), result) || !result.ok()) {
        JS_ClearPendingException(context);
        Raise(__LINE__);
    }
}

void AssetScriptObject::CopyScriptState(AssetScriptObject& source)
{
    // Only the root of the copy takes ownership, as destroying it takes its subtree along.
    TakeOwnership();
    // Pair by pair over the two subtrees, without recursion: a script
    // decides how deep a tree is.
    std::vector<std::pair<AssetScriptObject*, AssetScriptObject*>> pending{{this, &source}};
    while (!pending.empty()) {
        // Copied out before pop_back, which ends the element.
        auto [target, from] = pending.back();
        pending.pop_back();
        target->CopyAssignedProperties(*from);
        VAsset* fromAsset = from->GetVirtualAsset();
        VAsset* targetAsset = target->GetVirtualAsset();
        // A script's getter, run by the copy of a property, may have changed the trees.
        if (!fromAsset || !targetAsset)
            Raise(__LINE__);
        const int32_t count = fromAsset->GetAssetChildCount();
        // Children are paired by index, so the two trees must have the same shape. The counts are
        // read after the properties are copied, since that copy can run script.
        if (count != targetAsset->GetAssetChildCount())
            Raise(__LINE__);
        // The last pair pushed is taken first. For three children the pairs go on as 2, 1, 0, so
        // child 0 and its subtree are done before child 1.
        for (int32_t i = count - 1; i >= 0; --i) {
            auto* sourceChild = dynamic_cast<AssetScriptObject*>(ObjectOf(fromAsset->GetAssetChild(i)));
            auto* targetChild = dynamic_cast<AssetScriptObject*>(ObjectOf(targetAsset->GetAssetChild(i)));
            if (!sourceChild || !targetChild)
                Raise(__LINE__);
            pending.emplace_back(targetChild, sourceChild);
        }
    }
}

void AssetScriptObject::CopyAssignedProperties(AssetScriptObject& source)
{
    // Asked without raising, so that an invalid source or target gives E_FAIL here instead of the
    // usual script object error.
    if (!source.EnsureValid(false) || !EnsureValid(false))
        Raise(__LINE__, E_FAIL);
    if (!GetJSObject() || !source.GetJSObject())
        Raise(__LINE__);
    JSContext* context = GetJSContext();
    JSAutoRealm realm(context, GetJSObject());
    JS::RootedObject from(context, source.GetJSObject());
    JS::RootedObject to(context, GetJSObject());
    JS::RootedValue value(context);
    // The target records each name again as it is assigned.
    const std::vector<WideString> names = source.assignedNames_;
    for (const WideString& name : names) {
        const std::u16string_view text = name.View();
        // The value is read now, not as it was when assigned: a name recorded twice is copied
        // twice with its present value. Setting it goes through the target's own setters, so
        // attributes and parameters change along with plain properties.
        if (!JS_GetUCProperty(context, from, text.data(), text.size(), &value) ||
            !JS_SetUCProperty(context, to, text.data(), text.size(), value)) {
            JS_ClearPendingException(context);
            Raise(__LINE__);
        }
    }
}

AssetScriptObject* AssetScriptObject::CreateFromLibrary(WideString& name, JSContext* context, JS::HandleObject object)
{
    // Null means that the name is not a library name; it is left unchanged for the caller to use.
    if (!HasLibraryPrefix(name))
        return nullptr;
    name = name.Mid(static_cast<int32_t>(kLibraryPrefix.size()));
    const ScriptEnvironment& environment = EnvironmentFor(context, __LINE__);
    VAsset* asset = environment.presentation->InstantiateByName(name);
    if (!asset)
        throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
    BaseScriptObject& prototype = PrototypeFor(context, *asset, __LINE__);
    AssetScriptObject* made = BindNewObject(prototype, object, *asset, environment, __LINE__);
    // Follows the binding, so the asset's slot already names this object when the subtree is
    // attached.
    asset->AttachComponentSubtree();
    // Ownership is not taken, unlike in CreateAsset, so the destructor of this object leaves the
    // asset in place.
    return made;
}

std::unique_ptr<RootedScriptObject> AssetScriptObject::HoldIfMadeByScript(JSContext* context, VAsset& asset)
{
    // Looks in the store without making an object: a component with no script object, or with one
    // that does not own it, gives null.
    auto* made = dynamic_cast<AssetScriptObject*>(AssetScriptObjectStore().Get(&asset));
    if (!made || !made->OwnsVirtualAsset())
        return nullptr;
    return std::make_unique<RootedScriptObject>(context, made);
}

AssetScriptObject* AssetScriptObject::CreateAsset(uint32_t typeCode, WideString& name, JSContext* context,
                                                  JS::HandleObject object)
{
    // A library name takes precedence over the type code, which is then unused: the object's class
    // follows the type of the asset the library gives.
    if (AssetScriptObject* fromLibrary = CreateFromLibrary(name, context, object))
        return fromLibrary;
    const ScriptEnvironment& environment = EnvironmentFor(context, __LINE__);
    VAsset* asset = environment.presentation->CreateComponentInstance(typeCode);
    BaseScriptObject& prototype = PrototypeFor(context, *asset, __LINE__);
    AssetScriptObject* made = BindNewObject(prototype, object, *asset, environment, __LINE__);
    asset->SetName(name);
    asset->BindComponent();
    // The object stays in the slot: the world then finds this object when
    // the component joins the tree, and unbinds it when the component goes.
    made->TakeOwnership();
    return made;
}
