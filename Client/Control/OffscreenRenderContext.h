#pragma once
// The control's render context when the page gives it no window of its own
// (a page without a display): it draws into an off-screen buffer of the
// control's size.
#include "Core/RenderContext/WGLRenderContext.h"

class OffscreenRenderContext : public WGLRenderContext {
public:
    void Open(void* window, int32_t width, int32_t height) override;
};
