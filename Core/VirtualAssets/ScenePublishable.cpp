/*
 * Makes copies of scene data: Clone assigns this object's values to a newly allocated one.
 */
#include "Core/VirtualAssets/ScenePublishable.h"

TUVIK_PUBLISHABLE_ASSIGN(ScenePublishable, Publishable, TUVIK_SCENE_ATTRIBUTES)

Publishable* ScenePublishable::Clone() const
{
    auto* copy = new ScenePublishable;
    copy->Assign(*this);
    return copy;
}
