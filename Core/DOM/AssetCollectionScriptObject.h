#pragma once
// "collection": the read-only list behind every child-collection property
// of the component script objects, ordered by Priority, highest first
// (equal priorities in order of addition). Scripts read it by position
// ("0" to length - 1) and by the name a member was added under; they
// cannot change it. Its members stay rooted while it can hand them out.
#include "Common/Code/WideString.h"
#include "Core/DOM/RootedScriptObject.h"
#include "Core/ScriptEngine/BaseScriptObjectImpl.h"
#include "Core/Utility/TextHash.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class AssetScriptObject;

class AssetCollectionScriptObject : public BaseScriptObjectImpl<AssetCollectionScriptObject> {
public:
    static constexpr const char* kScriptName = "collection";
    static constexpr int32_t kClassId = 0xE;
    static constexpr bool kConstructible = false;

    AssetCollectionScriptObject(JSContext* context, JSObject* object) : BaseScriptObjectImpl(context, object) {}

    static BaseScriptObject* Create(int32_t tag, JSContext* context, JS::HandleObject object,
                                    const JS::HandleValueArray& args);
    static void RegisterProperties(ScriptPropertyMap& properties);

    // A name already taken leaves the new member reachable by position only.
    // A member whose Priority cannot be read raises after it was appended.
    void Add(const WideString& name, AssetScriptObject* element);
    void Remove(AssetScriptObject* element);
    int32_t GetLength(int8_t tinyId);
    size_t GetCount() const noexcept { return elements_.size(); }
    AssetScriptObject* GetElement(size_t position) const;

    void GetPropertyById(int32_t id, JS::MutableHandleValue value) override;
    void GetPropertyByName(const WideString& name, JS::MutableHandleValue value) override;
    void SetPropertyById(int32_t id, JS::HandleValue value) override;
    void SetPropertyByName(const WideString& name, JS::HandleValue value) override;

private:
    // The position of the member, or the count when it is none.
    size_t PositionOf(const AssetScriptObject* element) const;
    // Raises when the member's Priority cannot be read.
    int32_t PriorityAt(size_t position) const;
    // Moves the member at the position ahead of those it outranks.
    void MoveIntoPlace(size_t position);

    // A member is found through its rooted JSObject, never by a pointer
    // to its native, which the world's teardown may delete first.
    struct Member {
        std::unique_ptr<RootedScriptObject> object;
        WideString name;
        bool holdsName = false;
    };
    struct NameHash {
        size_t operator()(const WideString& name) const noexcept { return HashText(name.View()); }
    };
    std::vector<Member> elements_;
    // Each name a member holds, to that member's root, which lives on the
    // heap while the member is in elements_.
    std::unordered_map<WideString, const RootedScriptObject*, NameHash> names_;
};
