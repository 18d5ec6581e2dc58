#include "Core/DOM/ChildLog.h"

#include "Core/VirtualAssets/VAsset.h"

namespace {

std::u16string HeldKey(uint32_t typeCode, const WideString& name)
{
    std::u16string key{static_cast<char16_t>(typeCode >> 16), static_cast<char16_t>(typeCode & 0xFFFF)};
    key.append(name.View());
    return key;
}

}  // namespace

bool ChildLog::Add(int32_t id, VAsset& child, const WideString& name, uint32_t typeCode)
{
    const auto [position, added] = positions_.emplace(id, entries_.size());
    if (!added)
        return entries_[position->second].entry.holdsName;
    const bool holds = heldNames_.insert(HeldKey(typeCode, name)).second;
    entries_.push_back(Listed{Entry{child.GetRef(), name, typeCode, id, holds}, true});
    return holds;
}

bool ChildLog::Remove(int32_t id)
{
    const auto found = positions_.find(id);
    if (found == positions_.end())
        return false;
    Listed& listed = entries_[found->second];
    if (listed.entry.holdsName)
        heldNames_.erase(HeldKey(listed.entry.typeCode, listed.entry.name));
    listed.listed = false;
    listed.entry = Entry{};
    positions_.erase(found);
    // Removed entries at the end go at once; elsewhere they go once they are
    // half the list, so each removal costs a constant share.
    while (!entries_.empty() && !entries_.back().listed)
        entries_.pop_back();
    if (entries_.size() > 2 * positions_.size() + 16)
        Compact();
    return true;
}

void ChildLog::Compact()
{
    size_t kept = 0;
    for (Listed& listed : entries_) {
        if (!listed.listed)
            continue;
        positions_[listed.entry.id] = kept;
        if (&entries_[kept] != &listed)
            entries_[kept] = std::move(listed);
        ++kept;
    }
    entries_.resize(kept);
}
