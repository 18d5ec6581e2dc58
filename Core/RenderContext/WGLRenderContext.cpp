#include "Core/RenderContext/WGLRenderContext.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Render2/GLExtensionProbe.h"
#include "Platform/GL/GLContext.h"

#include <cstdint>

namespace {

constexpr const char16_t* kWGLRenderContextSource = u"_Win32\\Render\\WGLRenderContext";
constexpr HRESULT kPixelFormatFailed = MakeHResult(0x80043B25u);
constexpr HRESULT kGLContextFailed = MakeHResult(0x80043B26u);
constexpr int32_t kChoosePixelFormatLine = 88;
constexpr int32_t kSetPixelFormatLine = 92;
constexpr int32_t kCreateContextLine = 96;
constexpr int32_t kMakeCurrentLine = 99;

constexpr uint8_t kNoOption = 0;

GLTarget TargetFor(void* window, int32_t width, int32_t height)
{
    if (!window)
        return GLTarget::Headless(width, height);
    return GLTarget::Window(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window)));
}

}  // namespace

WGLRenderContext::WGLRenderContext() : GLRenderContext(&kNoOption) {}

WGLRenderContext::~WGLRenderContext()
{
    StopReadRequests();
    CloseGLContext();
}

void WGLRenderContext::CloseGLContext()
{
    // The buffers made in the GL context go while it is current; a context
    // that cannot be made current any more took them with it.
    if (hasGLContext_ && gl_->MakeCurrent())
        ReleaseGLObjects();
    else
        ForgetGLObjects();
    // Flushes and finishes the frame, then deletes the context and lets go
    // of the window.
    gl_.reset();
    hasGLContext_ = false;
}

void WGLRenderContext::Open(void* window, int32_t width, int32_t height)
{
    StopReadRequests();
    CloseGLContext();

    window_ = window;
    gl_ = std::make_unique<GLContext>(TargetFor(window, width, height));
    // The display stands in for the window's device context; without one
    // no pixel format can be chosen.
    if (!gl_->OpenDisplay() || !gl_->ChooseConfig())
        ThrowQVException(kWGLRenderContextSource, kChoosePixelFormatLine, kPixelFormatFailed);
    if (!gl_->CreateSurface())
        ThrowQVException(kWGLRenderContextSource, kSetPixelFormatLine, kPixelFormatFailed);
    if (!gl_->CreateContext())
        ThrowQVException(kWGLRenderContextSource, kCreateContextLine, kGLContextFailed);
    hasGLContext_ = true;
    if (!gl_->MakeCurrent())
        ThrowQVException(kWGLRenderContextSource, kMakeCurrentLine, kGLContextFailed);
    GLExtensionProbe::Probe(gl_->ExtensionString());
    GLRenderContext::Open(window, width, height);
}

void WGLRenderContext::Render()
{
    if (hasGLContext_)
        GLRenderContext::Render();
}

void WGLRenderContext::Clear()
{
    if (!hasGLContext_)
        return;
    gl_->MakeCurrent();
    GLRenderContext::Clear();
}

void WGLRenderContext::Present()
{
    if (!hasGLContext_)
        return;
    if (GLAddSwapHintRectProc addSwapHint = GLExtensionProbe::AddSwapHintRect())
        addSwapHint(0, 0, WindowWidth(), WindowHeight());
    gl_->SwapBuffers();
    GLRenderContext::Present();
}
