#pragma once
// A count of time nodes destroyed. A walk that holds time nodes by their
// place in a flattened copy notes it before a step that may run outside
// code, and touches none of those nodes again once it has moved.
#include "Core/VirtualAssets/ChangeCount.h"

class TimeNodeEnds : public ChangeCount<TimeNodeEnds> {};
