/*
 * Defines the single counter behind TransformValueVersion, starting at zero.
 */
#include "Core/VirtualAssets/TransformValueVersion.h"

std::atomic<uint64_t> TransformValueVersion::count_{0};
