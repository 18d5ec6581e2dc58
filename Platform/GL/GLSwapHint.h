#pragma once
// "GL_WIN_swap_hint" belongs to the Windows GL binding; this layer provides it
// itself. The hint is advisory: it is recorded on the context current on the
// calling thread, and the next swap presents the whole surface anyway.
#include <cstdint>

struct GLSwapHintRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const GLSwapHintRect&) const = default;
};

// Handed out by GLContext::GetProcAddress("glAddSwapHintRectWIN"). Does
// nothing on a thread with no current GLContext.
void glAddSwapHintRectWIN(int32_t x, int32_t y, int32_t width, int32_t height);
