#pragma once
// The player's render context drawing into an off-screen buffer of the
// window's size, whatever window it is given: for hosts without a display.
#include "Core/RenderContext/WGLRenderContext.h"

class HeadlessRenderContext : public WGLRenderContext {
public:
    void Open(void* window, int32_t width, int32_t height) override;
};
