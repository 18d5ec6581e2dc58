/*
 * Makes copies of sound data; Clone hands its caller a newly allocated object.
 */
#include "Core/VirtualAssets/SoundPublishable.h"

TUVIK_PUBLISHABLE_ASSIGN(SoundPublishable, NodePublishable, TUVIK_SOUND_ATTRIBUTES)

Publishable* SoundPublishable::Clone() const
{
    auto* copy = new SoundPublishable;
    copy->Assign(*this);
    return copy;
}
