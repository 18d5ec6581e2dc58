#pragma once
// The current mode of the primary display: the default screen of the X
// server. The refresh rate is not known through the core protocol and reads
// 0, which callers treat as unknown.
#include <cstdint>
#include <string>

struct DisplayMode {
    std::string deviceName;  // the X server's vendor
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    int32_t refreshRate = 0;
};

// displayName null or empty: $DISPLAY. False when no X server answers.
bool ReadDisplayMode(DisplayMode& mode, const char* displayName = nullptr);
