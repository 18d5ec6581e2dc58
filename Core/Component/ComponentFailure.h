#pragma once

#include "Common/Code/HResult.h"

// What a component, the factory or the presentation answers or raises when
// it cannot do what it was asked.
inline constexpr HRESULT kComponentFailure = MakeHResult(0x800455F0u);
