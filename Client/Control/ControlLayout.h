#pragma once
// Where the control's page puts its splash picture, progress bar and error
// text for a control of a given size.
#include "Core/Utility/Rect.h"

#include <cstdint>

struct ControlLayout {
    int32_t splashX = 0;
    int32_t splashY = 0;
    int32_t progressX = 0;
    int32_t progressY = 0;
    // The progress bar is as wide as the splash picture.
    int32_t progressWidth = 0;
    bool splashFits = false;
    bool progressFits = false;
    Rect errorText{0, 0, 0, 0};
};

inline constexpr int32_t kProgressBarHeight = 10;

// The layout for a control of width x height and a splash picture of
// splashWidth x splashHeight.
ControlLayout ComputeControlLayout(int32_t width, int32_t height, int32_t splashWidth, int32_t splashHeight);
