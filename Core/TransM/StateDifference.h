#pragma once
// The attributes and parameters of a data object that a reference data
// object of the same type lacks or holds with another value: what a file
// must carry to rebuild the object from the reference.
#include "Core/Utility/MementoDiffState.h"

#include <cstdint>

class Publishable;

// Every attribute (through the type's table) and parameter of the object.
MementoDiffState ReadState(uint32_t typeCode, Publishable& object);

// Raises E_FAIL when the two are of different types.
MementoDiffState StateDifference(Publishable& object, Publishable& reference);

// Against a new data object of the type.
MementoDiffState StateDifferenceFromNew(Publishable& object);
