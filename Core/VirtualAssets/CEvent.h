#pragma once
// Events and their factory need only the foundation, so they sit below the
// virtual assets, which make them and pass them on.
#include "Core/Event/EventFactory.h"
