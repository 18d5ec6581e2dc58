#pragma once
// The progress bar as the page shows it: a smooth bar in the bar colour on
// a black ground.
#include <cstdint>

typedef struct _cairo cairo_t;

inline constexpr uint32_t kProgressBarColor = 0x9D856C;   // 0x00BBGGRR
inline constexpr uint32_t kProgressBackgroundColor = 0x000000;

// Draws the bar at (x, y), width x height, filled for done of total (never
// more than full, nothing for a total of 0 or less).
void DrawProgressBarImage(cairo_t* cairo, int32_t x, int32_t y, int32_t width, int32_t height, int32_t done,
                          int32_t total);
