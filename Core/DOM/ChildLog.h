#pragma once
// The children attached under one component, in the order they came, with
// the name and type each came with: what the parent's script object lists
// by name and in its collections. It holds no script objects: a child's
// object is made only when a script reaches it. A removal costs the same
// wherever the child sits (a large tree is taken down child by child).
#include "Common/Code/WideString.h"
#include "Core/VirtualAssets/VAssetRef.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class VAsset;

class ChildLog {
public:
    struct Entry {
        VAssetRef child;
        WideString name;
        uint32_t typeCode = 0;
        int32_t id = 0;
    };

    // Children are known by their component's id, which no other component
    // of the process shares. A child already listed keeps its place.
    void Add(int32_t id, VAsset& child, const WideString& name, uint32_t typeCode);
    // False when the child is not listed.
    bool Remove(int32_t id);
    bool IsEmpty() const noexcept { return positions_.empty(); }
    size_t GetCount() const noexcept { return positions_.size(); }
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

    std::vector<Listed> entries_;
    std::unordered_map<int32_t, size_t> positions_;
};
