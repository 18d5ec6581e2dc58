#pragma once
// The player's sound output as the player sees it: made when the player is
// created, deleted when it is destroyed. The sound system proper plugs in
// here; until it does, players get a silent one.
class ISoundSystem {
public:
    virtual ~ISoundSystem() = default;
};

// Plays nothing.
class SilentSoundSystem : public ISoundSystem {};
