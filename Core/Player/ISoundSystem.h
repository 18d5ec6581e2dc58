#pragma once
// The player's sound output as the player sees it: made when the player is
// created, deleted when it is destroyed. Players get the sound kit's
// (KitSoundSystem) unless their options give another.
class ISoundOutput;

class ISoundSystem {
public:
    virtual ~ISoundSystem() = default;
    // What the sound and music components play through; null plays nothing.
    virtual ISoundOutput* GetSoundOutput() { return nullptr; }
};

// Plays nothing (tests that want no sound kit).
class SilentSoundSystem : public ISoundSystem {};
