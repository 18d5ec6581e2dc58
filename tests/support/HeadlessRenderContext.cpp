/*
 * Hands the base context a null window and keeps the size.
 */
#include "tests/support/HeadlessRenderContext.h"

void HeadlessRenderContext::Open(void*, int32_t width, int32_t height)
{
    WGLRenderContext::Open(nullptr, width, height);
}
