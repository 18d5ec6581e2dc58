#pragma once
// The data object of a sound placed in the scene: its playback settings.
// Values are stored as given; the component range-checks volume and balance.
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/NodePublishable.h"

#define TUVIK_SOUND_ATTRIBUTES(X) \
    X(53, Volume, float, (100.0f), Plain)              \
    X(54, Balance, float, (0.0f), Plain)               \
    X(55, Type, int32_t, (0), Plain)                   \
    X(56, Loop, bool, (true), Plain)                   \
    X(57, Run, bool, (true), Plain)                    \
    X(58, Cue, float, (0.0f), Plain)                   \
    X(59, Preview, bool, (false), Plain)               \
    X(60, Duration, float, (0.0f), Plain)

class SoundPublishable : public NodePublishable {
public:
    SoundPublishable() : NodePublishable(kTypeSound) {}

    TUVIK_SOUND_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)

    void Assign(const Publishable& other) override;
    Publishable* Clone() const override;
    SoundPublishable* AsSoundPublishable(int32_t) { return this; }

private:
    TUVIK_SOUND_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
};
