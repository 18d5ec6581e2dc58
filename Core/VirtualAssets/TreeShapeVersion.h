#pragma once
// A count of changes to the shape of the component and time trees (a child
// added, removed or moved among its siblings). The frame walks keep their
// nodes flattened in walk order and rebuild that copy when the count has
// moved since they made it; a walk that sees it move under it goes on
// through the live child lists. One count for every tree, any thread: a
// change elsewhere costs a rebuild, never a wrong walk.
#include "Core/VirtualAssets/ChangeCount.h"

class TreeShapeVersion : public ChangeCount<TreeShapeVersion> {};
