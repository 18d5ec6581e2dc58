/*
 * Opens the base context with a null window, whatever window the caller passes.
 */
#include "Client/Control/OffscreenRenderContext.h"

void OffscreenRenderContext::Open(void*, int32_t width, int32_t height)
{
    WGLRenderContext::Open(nullptr, width, height);
}
