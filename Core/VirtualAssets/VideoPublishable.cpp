/*
 * Supplies the assignment of a video object and a Clone that runs it on a new object, which the
 * caller owns.
 */
#include "Core/VirtualAssets/VideoPublishable.h"

TUVIK_PUBLISHABLE_ASSIGN(VideoPublishable, ImagePublishable, TUVIK_VIDEO_ATTRIBUTES)

Publishable* VideoPublishable::Clone() const
{
    auto* copy = new VideoPublishable;
    copy->Assign(*this);
    return copy;
}
