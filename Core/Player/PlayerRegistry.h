#pragma once
// Per-player data found by player id, for code that knows only the id (the
// sound and music components looking for their player's sound system).
// Guarded, and not limited in the number of players.
#include <cstdint>
#include <map>
#include <mutex>

class ISoundSystem;

struct PlayerRegistryEntry {
    ISoundSystem* soundSystem = nullptr;
};

class PlayerRegistry {
public:
    static PlayerRegistry& Instance();

    // A new empty entry for the player (replacing any left behind).
    void CreateEntry(int32_t playerId);
    void RemoveEntry(int32_t playerId);
    bool HasEntry(int32_t playerId) const;
    // Ignored when the player has no entry.
    void SetSoundSystem(int32_t playerId, ISoundSystem* soundSystem);
    // Null when the player has no entry or no sound system.
    ISoundSystem* GetSoundSystem(int32_t playerId) const;

private:
    PlayerRegistry() = default;

    mutable std::mutex lock_;
    std::map<int32_t, PlayerRegistryEntry> entries_;
};
