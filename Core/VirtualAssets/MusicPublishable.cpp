/*
 * Copies and clones music settings; a clone starts with no observer attached.
 */
#include "Core/VirtualAssets/MusicPublishable.h"

TUVIK_PUBLISHABLE_ASSIGN(MusicPublishable, Publishable, TUVIK_MUSIC_ATTRIBUTES)

Publishable* MusicPublishable::Clone() const
{
    auto* copy = new MusicPublishable;
    copy->Assign(*this);
    return copy;
}
