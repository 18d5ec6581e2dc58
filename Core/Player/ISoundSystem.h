#pragma once
// The player's sound output as the player sees it: made when the player is
// created, deleted when it is destroyed. Players get the sound kit's
// (KitSoundSystem) unless their options give another.
class ISoundSystem {
public:
    virtual ~ISoundSystem() = default;
};

// Plays nothing (tests that want no sound kit).
class SilentSoundSystem : public ISoundSystem {};
