#pragma once
// A count of the times a node's data object was given another value object
// for its position, rotation, scale or pivot (writes into the objects it
// holds do not count). The frame walk keeps where each node's value objects
// lie and looks them up again when the count has moved since. One count for
// every node, any thread: a replacement elsewhere costs a look-up, never a
// stale read.
#include "Core/VirtualAssets/ChangeCount.h"

class TransformValueVersion : public ChangeCount<TransformValueVersion> {};
