#pragma once
// The render context the player makes: binds GL to the control's window (or,
// without a window, to an off-screen buffer) through the GL layer, and
// presents every frame. Open raises 0x80043B25 when no pixel format fits or
// none can be set on the window, 0x80043B26 when the GL context cannot be
// made or made current.
#include "Core/Render2/GLRenderContext.h"

#include <memory>

class GLContext;

class WGLRenderContext : public GLRenderContext {
public:
    WGLRenderContext();
    // Destroys the GL context before the render context's own state.
    ~WGLRenderContext() override;

    // window: the X window to draw into, or null for an off-screen buffer of
    // width x height. Opening again replaces the GL context.
    void Open(void* window, int32_t width, int32_t height) override;
    void Close() override {}
    // Draws only once a GL context exists.
    void Render() override;
    void Clear() override;
    void Present() override;

private:
    void CloseGLContext();

    std::unique_ptr<GLContext> gl_;
    bool hasGLContext_ = false;
};
