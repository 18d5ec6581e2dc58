/*
 * Maps player ids to entries in one process-wide map, so code that holds just an id can find the
 * sound system. CreateEntry has to come first, since SetSoundSystem fills an existing entry and
 * never makes one. The same lock guards each access to the map. Making the registry also installs
 * the lookup through which sound outputs find their player's output.
 */
#include "Core/Player/PlayerRegistry.h"

#include "Core/Component/SoundOutput.h"
#include "Core/Player/ISoundSystem.h"

namespace {
ISoundOutput* FindPlayersSoundOutput(int32_t playerId)
{
    ISoundSystem* system = PlayerRegistry::Instance().GetSoundSystem(playerId);
    return system ? system->GetSoundOutput() : nullptr;
}
} // namespace

PlayerRegistry& PlayerRegistry::Instance()
{
    // Never destroyed: a control thread left running may still use it
    // while the process exits.
    static PlayerRegistry* const registry = [] {
        // Sounds and music play through the sound system in their player's
        // entry.
        SoundOutputs::Install(FindPlayersSoundOutput);
        return new PlayerRegistry;
    }();
    return *registry;
}

void PlayerRegistry::CreateEntry(int32_t playerId)
{
    std::lock_guard hold(lock_);
    // For an id that already has an entry, this sets its sound system back to null.
    entries_[playerId] = PlayerRegistryEntry{};
}

void PlayerRegistry::RemoveEntry(int32_t playerId)
{
    std::lock_guard hold(lock_);
    entries_.erase(playerId);
}

bool PlayerRegistry::HasEntry(int32_t playerId) const
{
    std::lock_guard hold(lock_);
    return entries_.count(playerId) != 0;
}

void PlayerRegistry::SetSoundSystem(int32_t playerId, ISoundSystem* soundSystem)
{
    std::lock_guard hold(lock_);
    const auto found = entries_.find(playerId);
    if (found != entries_.end())
        found->second.soundSystem = soundSystem;
}

// The lock covers the lookup alone; the pointer is borrowed, and the registry does not keep the
// sound system alive.
ISoundSystem* PlayerRegistry::GetSoundSystem(int32_t playerId) const
{
    std::lock_guard hold(lock_);
    const auto found = entries_.find(playerId);
    return found == entries_.end() ? nullptr : found->second.soundSystem;
}
