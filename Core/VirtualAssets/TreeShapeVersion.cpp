/*
 * Defines the single counter behind TreeShapeVersion, starting at zero.
 */
#include "Core/VirtualAssets/TreeShapeVersion.h"

std::atomic<uint64_t> TreeShapeVersion::count_{0};
