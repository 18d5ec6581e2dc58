/*
 * Stores the hint on the calling thread's current context, where a newer hint replaces an older
 * one.
 */
#include "Platform/GL/GLSwapHint.h"

#include "Platform/GL/GLContext.h"

void glAddSwapHintRectWIN(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (GLContext* context = GLContext::CurrentOnThisThread())
        context->AddSwapHint({x, y, width, height});
}
