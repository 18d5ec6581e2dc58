#pragma once
// Every presentation registers its root scene's instance under this id.
#include "Core/Utility/Guid.h"

inline Guid RootSceneId() { return Guid(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF); }
