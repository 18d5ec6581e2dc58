#pragma once
// Told of every new viewport (window area) of a player.
#include "Core/Utility/Rect.h"

class IViewportListener {
public:
    virtual ~IViewportListener() = default;
    virtual void OnViewportChanged(Rect viewport) = 0;
};
