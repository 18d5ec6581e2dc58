/*
 * Copies a track's attribute values, onto an existing object or into a new one.
 */
#include "Core/VirtualAssets/AnimationTrackPublishable.h"

TUVIK_PUBLISHABLE_ASSIGN(AnimationTrackPublishable, Publishable, TUVIK_ANIMATION_TRACK_ATTRIBUTES)

Publishable* AnimationTrackPublishable::Clone() const
{
    auto* copy = new AnimationTrackPublishable;
    copy->Assign(*this);
    return copy;
}
