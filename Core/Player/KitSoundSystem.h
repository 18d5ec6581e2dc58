#pragma once
// The player's sound output over the sound kit: one sound system per player,
// kept in the player's registry entry for the sound and music components.
#include "Core/Player/ISoundSystem.h"
#include "Core/SoundSystem/SoundSystem.h"

class KitSoundSystem : public ISoundSystem {
public:
    SoundSystem& GetSoundSystem() { return soundSystem_; }
    ISoundOutput* GetSoundOutput() override { return &soundSystem_; }

private:
    SoundSystem soundSystem_;
};
