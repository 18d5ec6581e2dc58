#pragma once
// The process's open sound channels by stream id, each with the sound
// system that opened it. Guarded: the kit's threads look ids up while the
// control threads open and close them. Channels are handed out shared, so
// a lookup never holds the lock while the channel works.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class SoundChannel;
class SoundSystem;

class SoundChannelTable {
public:
    static SoundChannelTable& Instance();

    // False when the id is open already (by any sound system).
    bool Insert(int32_t id, const SoundSystem* owner, std::shared_ptr<SoundChannel> channel);
    // The owner's channel taken out of the table; null when the owner has
    // no channel of that id.
    std::shared_ptr<SoundChannel> Remove(int32_t id, const SoundSystem* owner);
    // Every channel of the owner taken out, in ascending id order.
    std::vector<std::shared_ptr<SoundChannel>> RemoveAll(const SoundSystem* owner);
    // The channel of the id, whoever owns it (the kit's callbacks).
    std::shared_ptr<SoundChannel> Find(int32_t id) const;
    std::shared_ptr<SoundChannel> FindOwned(int32_t id, const SoundSystem* owner) const;
    // The owner's channels in ascending id order.
    std::vector<std::shared_ptr<SoundChannel>> Owned(const SoundSystem* owner) const;
    size_t Size() const;

private:
    SoundChannelTable() = default;

    struct Entry {
        const SoundSystem* owner;
        std::shared_ptr<SoundChannel> channel;
    };
    mutable std::mutex lock_;
    std::map<int32_t, Entry> entries_;
};
