/*
 * Lists children in a vector in order of arrival, with two hash indexes that store positions in
 * it: one by id, one by type and name for name holders. Removing a child blanks its slot instead
 * of shifting the others, so stored positions stay right until Compact moves entries and rebuilds
 * both indexes.
 */
#include "Core/DOM/ChildLog.h"

#include "Core/Utility/TextHash.h"
#include "Core/VirtualAssets/VAsset.h"

namespace {
// Going through uint32_t keeps a negative id from spreading its sign into the upper bits.
size_t IdHash(int32_t id) { return static_cast<size_t>(MixBits64(ProcessHashSeed() ^ static_cast<uint32_t>(id))); }

size_t HolderHash(uint32_t typeCode, const WideString& name)
{
    return HashText(name.View()) ^ IdHash(static_cast<int32_t>(typeCode));
}
} // namespace

size_t ChildLog::Find(int32_t id) const
{
    return positions_.Find(IdHash(id), [&](size_t at) { return entries_[at].entry.id == id; });
}

size_t ChildLog::FindHolder(uint32_t typeCode, const WideString& name) const
{
    return holders_.Find(HolderHash(typeCode, name), [&](size_t at) {
        const Entry& entry = entries_[at].entry;
        return entry.typeCode == typeCode && entry.name.View() == name.View();
    });
}

void ChildLog::Index(size_t place)
{
    const Entry& entry = entries_[place].entry;
    positions_.Insert(IdHash(entry.id), place);
    if (entry.holdsName)
        holders_.Insert(HolderHash(entry.typeCode, entry.name), place);
}

bool ChildLog::Add(int32_t id, VAsset& child, const WideString& name, uint32_t typeCode,
                   std::unique_ptr<RootedScriptObject> made)
{
    // A repeated id changes nothing: the new name and type are ignored and the passed `made` is
    // destroyed on return.
    const size_t found = Find(id);
    if (found != PositionIndex::kNone)
        return entries_[found].entry.holdsName;
    // Of two children of type 5 named "a" the first holds the name; one of type 6 named "a" holds
    // it too. When a holder is removed its name goes to the next newcomer, not to a child already
    // listed.
    const bool holds = FindHolder(typeCode, name) == PositionIndex::kNone;
    entries_.push_back(Listed{Entry{child.GetRef(), name, typeCode, id, holds, std::move(made)}, true});
    Index(entries_.size() - 1);
    return holds;
}

bool ChildLog::Remove(int32_t id)
{
    const size_t found = Find(id);
    if (found == PositionIndex::kNone)
        return false;
    Listed& listed = entries_[found];
    // Both index entries go before the entry is blanked, because their hashes are computed from
    // its name, type and id.
    if (listed.entry.holdsName)
        holders_.Erase(HolderHash(listed.entry.typeCode, listed.entry.name), found);
    positions_.Erase(IdHash(id), found);
    listed.listed = false;
    listed.entry = Entry{};
    // Removed entries at the end go at once; elsewhere they go once they are
    // half the list, so each removal costs a constant share.
    while (!entries_.empty() && !entries_.back().listed)
        entries_.pop_back();
    // With 20 children listed, this compacts once there are more than 56 slots.
    if (entries_.size() > 2 * positions_.Size() + 16)
        Compact();
    return true;
}

void ChildLog::Compact()
{
    size_t kept = 0;
    positions_.Clear();
    holders_.Clear();
    for (Listed& listed : entries_) {
        if (!listed.listed)
            continue;
        if (&entries_[kept] != &listed)
            entries_[kept] = std::move(listed);
        Index(kept);
        ++kept;
    }
    entries_.resize(kept);
}
