#pragma once
// Events live with the player runtime; the virtual assets only make and
// pass them on.
#include "Core/Event/EventFactory.h"
