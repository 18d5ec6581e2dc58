#pragma once
// Colours of the control's page as the Windows COLORREF (0x00BBGGRR) and
// their passage to and from cairo.
#include <cstdint>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

inline constexpr uint8_t ColorRefRed(uint32_t color) { return color & 0xFF; }
inline constexpr uint8_t ColorRefGreen(uint32_t color) { return (color >> 8) & 0xFF; }
inline constexpr uint8_t ColorRefBlue(uint32_t color) { return (color >> 16) & 0xFF; }

void SetSourceColorRef(cairo_t* cairo, uint32_t color);
// The colour of a pixel of an RGB24 or ARGB32 image surface.
uint32_t ColorRefAt(cairo_surface_t* surface, int32_t x, int32_t y);
