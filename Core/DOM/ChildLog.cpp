#include "Core/DOM/ChildLog.h"

#include "Core/VirtualAssets/VAsset.h"

void ChildLog::Add(int32_t id, VAsset& child, const WideString& name, uint32_t typeCode)
{
    if (!positions_.emplace(id, entries_.size()).second)
        return;
    entries_.push_back(Listed{Entry{child.GetRef(), name, typeCode, id}, true});
}

bool ChildLog::Remove(int32_t id)
{
    const auto found = positions_.find(id);
    if (found == positions_.end())
        return false;
    Listed& listed = entries_[found->second];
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
