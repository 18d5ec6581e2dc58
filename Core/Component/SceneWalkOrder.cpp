/*
 * Ties the flattened walk to one root and one tree-shape version; a change of either makes it
 * stale.
 */
#include "Core/Component/SceneWalkOrder.h"

#include "Core/VirtualAssets/TreeShapeVersion.h"

bool SceneWalkOrder::IsCurrentFor(const CAsset* root) const
{
    return made_ && root_ == root && version_ == TreeShapeVersion::Current();
}

void SceneWalkOrder::Restart(CAsset* root)
{
    version_ = TreeShapeVersion::Current();
    root_ = root;
    made_ = true;
    slots_.clear();
}
