/*
 * Keeps each open channel under its stream id with the sound system that opened it, behind one
 * mutex. Lookups and removals hand out shared pointers, so a caller works on the channel after the
 * lock is released, and a channel taken out lives on while someone still uses it. Calls that name
 * an owner treat another system's id as absent; Find ignores the owner.
 */
#include "Core/SoundSystem/SoundChannelTable.h"

#include "Core/SoundSystem/SoundChannel.h"

SoundChannelTable& SoundChannelTable::Instance()
{
    // Never destroyed, like the kit it closes channels in.
    static SoundChannelTable& table = *new SoundChannelTable;
    return table;
}

bool SoundChannelTable::Insert(int32_t id, const SoundSystem* owner, std::shared_ptr<SoundChannel> channel)
{
    std::lock_guard guard(lock_);
    // An id already present keeps its entry. The temporary Entry takes over the passed reference
    // even then and drops it under the lock; OpenStream holds its own, so a rejected channel is
    // not destroyed here.
    return entries_.try_emplace(id, Entry{owner, std::move(channel)}).second;
}

std::shared_ptr<SoundChannel> SoundChannelTable::Remove(int32_t id, const SoundSystem* owner)
{
    std::lock_guard guard(lock_);
    auto found = entries_.find(id);
    if (found == entries_.end() || found->second.owner != owner)
        return nullptr;
    std::shared_ptr<SoundChannel> channel = std::move(found->second.channel);
    entries_.erase(found);
    return channel;
}

std::vector<std::shared_ptr<SoundChannel>> SoundChannelTable::RemoveAll(const SoundSystem* owner)
{
    std::vector<std::shared_ptr<SoundChannel>> removed;
    std::lock_guard guard(lock_);
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (entry->second.owner == owner) {
            removed.push_back(std::move(entry->second.channel));
            // Erasing invalidates the iterator, so the walk goes on from the one erase returns.
            entry = entries_.erase(entry);
        } else {
            ++entry;
        }
    }
    return removed;
}

std::shared_ptr<SoundChannel> SoundChannelTable::Find(int32_t id) const
{
    std::lock_guard guard(lock_);
    auto found = entries_.find(id);
    return found == entries_.end() ? nullptr : found->second.channel;
}

std::shared_ptr<SoundChannel> SoundChannelTable::FindOwned(int32_t id, const SoundSystem* owner) const
{
    std::lock_guard guard(lock_);
    auto found = entries_.find(id);
    return found == entries_.end() || found->second.owner != owner ? nullptr : found->second.channel;
}

std::vector<std::shared_ptr<SoundChannel>> SoundChannelTable::Owned(const SoundSystem* owner) const
{
    std::vector<std::shared_ptr<SoundChannel>> owned;
    std::lock_guard guard(lock_);
    for (const auto& [id, entry] : entries_) {
        if (entry.owner == owner)
            owned.push_back(entry.channel);
    }
    return owned;
}

size_t SoundChannelTable::Size() const
{
    std::lock_guard guard(lock_);
    return entries_.size();
}
