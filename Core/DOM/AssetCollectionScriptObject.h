#pragma once
// "collection": the read-only list behind every child-collection property
// of the component script objects, ordered by Priority, highest first
// (equal priorities in order of addition). Scripts read it by position
// ("0" to length - 1) and by the name a member was added under; they
// cannot change it. A member is listed by its component; its script object
// is made when the collection first hands it out, and stays rooted while
// the collection can hand it out again. The object of a component a script
// made, which owns the component, is rooted from the start.
#include "Common/Code/WideString.h"
#include "Core/DOM/RootedScriptObject.h"
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"
#include "Core/Utility/TextHash.h"
#include "Core/VirtualAssets/VAssetRef.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class AssetScriptObject;
class VAsset;

class AssetCollectionScriptObject : public BaseScriptObjectImpl<AssetCollectionScriptObject> {
public:
    static constexpr const char* kScriptName = "collection";
    static constexpr int32_t kClassId = 0xE;
    static constexpr bool kConstructible = false;

    AssetCollectionScriptObject(JSContext* context, JSObject* object) : BaseScriptObjectImpl(context, object) {}

    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);

    // A member that does not hold its name (one already taken when it came)
    // is reachable by position only. A member whose Priority cannot be read
    // raises after it was appended.
    void Add(const WideString& name, VAsset& element, bool holdsName);
    void Remove(const VAsset& element);
    int32_t GetLength(int8_t tinyId);
    size_t GetCount() const noexcept { return elements_.size(); }
    // The member's script object, made when first handed out; null past
    // the end or when none can be made.
    AssetScriptObject* GetElement(size_t position);

    void GetPropertyById(int32_t id, JS::MutableHandleValue value) override;
    void GetPropertyByName(const WideString& name, JS::MutableHandleValue value) override;
    void SetPropertyById(int32_t id, JS::HandleValue value) override;
    void SetPropertyByName(const WideString& name, JS::HandleValue value) override;

private:
    // The position of the member, or the count when it is none.
    size_t PositionOf(const VAsset* element) const;
    // Raises when the member's Priority cannot be read.
    int32_t PriorityAt(size_t position) const;
    // Moves the member at the position ahead of those it outranks.
    void MoveIntoPlace(size_t position);

    // A member's object is held through its rooted JSObject, never by a
    // pointer to its native, which the world's teardown may delete first.
    struct Member {
        VAssetRef asset;
        // Null until the member is first handed out.
        std::unique_ptr<RootedScriptObject> object;
        WideString name;
        bool holdsName = false;
    };
    // The member's JSObject, its script object made and rooted when first
    // asked for; null when none can be made.
    JSObject* ObjectOf(Member& member);
    struct NameHash {
        size_t operator()(const WideString& name) const noexcept { return HashText(name.View()); }
    };
    // On the heap, so a name's entry stays put while members move.
    std::vector<std::unique_ptr<Member>> elements_;
    // Each name a member holds, to that member.
    std::unordered_map<WideString, Member*, NameHash> names_;
};
