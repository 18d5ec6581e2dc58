#pragma once
// The children attached under one component, in the order they came, with
// the name and type each came with: what the parent's script object lists
// by name and in its collections. It holds no script objects: a child's
// object is made only when a script reaches it. A removal costs the same
// wherever the child sits (a large tree is taken down child by child).
#include "Common/Code/WideString.h"
#include "Core/DOM/RootedScriptObject.h"
#include "Core/Utility/PositionIndex.h"
#include "Core/VirtualAssets/VAssetRef.h"

#include <cstdint>
#include <memory>
#include <vector>

class VAsset;

class ChildLog {
public:
    struct Entry {
        VAssetRef child;
        WideString name;
        uint32_t typeCode = 0;
        int32_t id = 0;
        // Whether the child holds its name in its collection: the first
        // child of a kind to come under a name no other of its kind holds.
        bool holdsName = false;
        // The script object of a child a script made, which lives only as
        // long as that object: kept while the child is listed.
        std::unique_ptr<RootedScriptObject> made;
    };

    // Children are known by their component's id, which no other component
    // of the process shares. A child already listed keeps its place (and
    // its hold). Answers whether it holds its name among its kind.
    bool Add(int32_t id, VAsset& child, const WideString& name, uint32_t typeCode,
             std::unique_ptr<RootedScriptObject> made = nullptr);
    // False when the child is not listed.
    bool Remove(int32_t id);
    bool IsEmpty() const noexcept { return positions_.Size() == 0; }
    size_t GetCount() const noexcept { return positions_.Size(); }
    // The listed children in the order they came.
    template <typename Visit>
    void ForEach(Visit visit) const
    {
        for (const Listed& listed : entries_) {
            if (listed.listed)
                visit(listed.entry);
        }
    }

private:
    struct Listed {
        Entry entry;
        bool listed;
    };
    void Compact();
    size_t Find(int32_t id) const;
    // The entry holding the name among its kind, or kNone.
    size_t FindHolder(uint32_t typeCode, const WideString& name) const;
    // Files the listed entry at `place` in the indexes.
    void Index(size_t place);

    std::vector<Listed> entries_;
    // The listed entries by id, and those holding their name by kind and
    // name; the keys stay in the entries.
    PositionIndex positions_;
    PositionIndex holders_;
};
