/*
 * Defines the shared epoch counter, which starts at 1.
 */
#include "Core/RenderInterface/ModelDrawEpoch.h"

std::atomic<uint64_t> ModelDrawEpoch::g_current{1};
