#pragma once
// The adapter of a sound: what the sound file interpreter reads and writes.
#include "Core/Component/NodeAdapter.h"

#include <cstdint>

class CSound;

class CSoundAdapter : public CNodeAdapter {
public:
    explicit CSoundAdapter(CSound* component);
    // The sound keeps its own copy.
    virtual void SetSoundData(const uint8_t* bytes, int32_t count);
    // The sound's own bytes, not a copy.
    virtual void GetSoundData(const uint8_t** bytes, int32_t* count);
    virtual void ComputeDuration();

    CSound* GetSound() const noexcept { return typed_; }

private:
    CSound* typed_;
};
