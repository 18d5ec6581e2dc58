#pragma once
// The data object of an animation track: its time range and the attribute it
// drives on its parent (a name, optionally "." and a sub-component name).
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/Publishable.h"

#define TUVIK_ANIMATION_TRACK_ATTRIBUTES(X) \
    X(40, StartTime, float, (0.0f), Plain)             \
    X(41, EndTime, float, (0.0f), Plain)               \
    X(42, Property, WideString, (), Plain)

class AnimationTrackPublishable : public Publishable {
public:
    AnimationTrackPublishable() : Publishable(kTypeAnimationTrack) {}

    TUVIK_ANIMATION_TRACK_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)

    void Assign(const Publishable& other) override;
    Publishable* Clone() const override;

private:
    TUVIK_ANIMATION_TRACK_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
};
