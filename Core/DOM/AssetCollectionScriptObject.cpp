#include "Core/DOM/AssetCollectionScriptObject.h"

#include "Common/Code/HResult.h"
#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/Asset.h"
#include "Core/DOM/AssetScriptObject.h"
#include "Core/DOM/ScriptObjectReach.h"
#include "Core/DOM/ScriptPropertyMaking.h"
#include "Core/ScriptEngine/CScriptErrorException.h"
#include "Core/ScriptEngine/ScriptErrorCodes.h"
#include "Core/VirtualAssets/VAsset.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr const char16_t* kAssetCollectionScriptObjectModule = u"Core\\DOM\\AssetCollectionScriptObject";
// Tiny-id properties and positions reach the same getter by number: the
// length's id is negative so that it never meets a position.
constexpr int8_t kLengthId = -1;

WideString PositionName(size_t position)
{
    const std::string digits = std::to_string(position);
    return WideString(digits.c_str());
}

}  // namespace

BaseScriptObject* AssetCollectionScriptObject::Create(int32_t, JSContext* context, JS::HandleObject object,
                                                      const JS::HandleValueArray&)
{
    return object ? new AssetCollectionScriptObject(context, object) : nullptr;
}

void AssetCollectionScriptObject::RegisterProperties(ScriptPropertyMap& properties)
{
    using namespace ScriptPropertyMaking;
    properties[kLengthId] = Make(u"length", ScriptValueType::Integer, kHiddenReadOnly,
                         static_cast<ScriptPropertyDescriptor::IntegerGetter>(&AssetCollectionScriptObject::GetLength));
}

int32_t AssetCollectionScriptObject::GetLength(int8_t)
{
    return static_cast<int32_t>(elements_.size());
}

JSObject* AssetCollectionScriptObject::ObjectOf(Member& member)
{
    if (!member.object) {
        BaseScriptObject* reached = ScriptObjectReach::Reach(GetJSContext(), member.asset.Get());
        if (!reached || !reached->GetJSObject())
            return nullptr;
        member.object = std::make_unique<RootedScriptObject>(GetJSContext(), reached);
    }
    return member.object->GetJSObject();
}

AssetScriptObject* AssetCollectionScriptObject::GetElement(size_t position)
{
    if (position >= elements_.size())
        return nullptr;
    return dynamic_cast<AssetScriptObject*>(FromJSObject(ObjectOf(*elements_[position])));
}

size_t AssetCollectionScriptObject::PositionOf(const VAsset* element) const
{
    // From the end: a tree taken down removes its children last first.
    for (size_t i = elements_.size(); i-- > 0;) {
        if (elements_[i]->asset.Get() == element)
            return i;
    }
    return elements_.size();
}

void AssetCollectionScriptObject::Add(const WideString& name, VAsset& element, bool holdsName)
{
    // Listed before its name is taken, so a failure on the way never
    // leaves a name held for a member that is not there.
    const size_t count = elements_.size();
    elements_.push_back(std::make_unique<Member>(Member{element.GetRef(), nullptr, name, false}));
    Member& added = *elements_.back();
    // A component a script made lives as long as its object: the listing
    // holds that object, so a member never goes while it is listed (a group
    // made with a parent stays listed there after it is detached).
    added.object = AssetScriptObject::HoldIfMadeByScript(GetJSContext(), element);
    if (holdsName && names_.emplace(name, &added).second) {
        added.holdsName = true;
        DefineDynamicProperty(name, true);
    }
    DefineDynamicProperty(PositionName(count), true);
    MoveIntoPlace(count);
}

int32_t AssetCollectionScriptObject::PriorityAt(size_t position) const
{
    VAsset* member = elements_[position]->asset.Get();
    const auto* component = member ? dynamic_cast<const CAsset*>(member->GetComponent()) : nullptr;
    if (!component)
        ThrowQVException(kAssetCollectionScriptObjectModule, __LINE__, E_FAIL);
    return component->GetPriority();
}

void AssetCollectionScriptObject::MoveIntoPlace(size_t position)
{
    // The others are in order already: the new member passes only those of
    // a lower priority, from the end, so equal priorities keep their order
    // of addition. Every priority is read before anything moves.
    const int32_t priority = PriorityAt(position);
    size_t place = position;
    while (place > 0 && PriorityAt(place - 1) < priority)
        --place;
    const auto first = elements_.begin();
    std::rotate(first + static_cast<std::ptrdiff_t>(place), first + static_cast<std::ptrdiff_t>(position),
                first + static_cast<std::ptrdiff_t>(position) + 1);
}

void AssetCollectionScriptObject::Remove(const VAsset& element)
{
    const size_t position = PositionOf(&element);
    if (position == elements_.size())
        return;
    const std::unique_ptr<Member> removed = std::move(elements_[position]);
    // The name's entry goes with the member before anything that can fail:
    // it points at the member, which goes when `removed` does.
    if (removed->holdsName)
        names_.erase(removed->name);
    elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(position));
    DeleteProperty(PositionName(elements_.size()));
    if (removed->holdsName)
        DeleteProperty(removed->name);
}

void AssetCollectionScriptObject::GetPropertyById(int32_t id, JS::MutableHandleValue value)
{
    if (id < 0) {
        BaseScriptObjectImpl::GetPropertyById(id, value);
        return;
    }
    // Only a position property left from a larger collection gets here.
    if (static_cast<size_t>(id) >= elements_.size())
        throw CScriptErrorException(CScriptErrorException::kInvalidArgument);
    if (JSObject* object = ObjectOf(*elements_[static_cast<size_t>(id)]))
        value.setObject(*object);
}

void AssetCollectionScriptObject::GetPropertyByName(const WideString& name, JS::MutableHandleValue value)
{
    const auto named = names_.find(name);
    if (named != names_.end()) {
        if (JSObject* object = ObjectOf(*named->second))
            value.setObject(*object);
        return;
    }
    // A name that is a position in decimal.
    const std::u16string_view text = name.View();
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return;
    const auto position = static_cast<size_t>(name.ToLong());
    if (position >= elements_.size())
        return;
    if (JSObject* object = ObjectOf(*elements_[position]))
        value.setObject(*object);
}

void AssetCollectionScriptObject::SetPropertyById(int32_t, JS::HandleValue)
{
    ThrowQVException(kAssetCollectionScriptObjectModule, __LINE__, kScriptObjectError);
}

void AssetCollectionScriptObject::SetPropertyByName(const WideString&, JS::HandleValue)
{
    ThrowQVException(kAssetCollectionScriptObjectModule, __LINE__, kScriptObjectError);
}
