/*
 * Assigns image values and clones them into a new, caller-owned object.
 */
#include "Core/VirtualAssets/ImagePublishable.h"

TUVIK_PUBLISHABLE_ASSIGN(ImagePublishable, Publishable, TUVIK_IMAGE_ATTRIBUTES)

Publishable* ImagePublishable::Clone() const
{
    auto* copy = new ImagePublishable(kTypeImage);
    copy->Assign(*this);
    return copy;
}
