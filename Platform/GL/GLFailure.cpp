/*
 * Turns EGL error codes into the text that GLContext puts into its failure details.
 */
#include "Platform/GL/GLFailure.h"

#include <EGL/egl.h>

#include <charconv>

std::string EglErrorName(int32_t eglError)
{
    switch (eglError) {
    case EGL_SUCCESS: return "EGL_SUCCESS";
    case EGL_NOT_INITIALIZED: return "EGL_NOT_INITIALIZED";
    case EGL_BAD_ACCESS: return "EGL_BAD_ACCESS";
    case EGL_BAD_ALLOC: return "EGL_BAD_ALLOC";
    case EGL_BAD_ATTRIBUTE: return "EGL_BAD_ATTRIBUTE";
    case EGL_BAD_CONFIG: return "EGL_BAD_CONFIG";
    case EGL_BAD_CONTEXT: return "EGL_BAD_CONTEXT";
    case EGL_BAD_CURRENT_SURFACE: return "EGL_BAD_CURRENT_SURFACE";
    case EGL_BAD_DISPLAY: return "EGL_BAD_DISPLAY";
    case EGL_BAD_MATCH: return "EGL_BAD_MATCH";
    case EGL_BAD_NATIVE_PIXMAP: return "EGL_BAD_NATIVE_PIXMAP";
    case EGL_BAD_NATIVE_WINDOW: return "EGL_BAD_NATIVE_WINDOW";
    case EGL_BAD_PARAMETER: return "EGL_BAD_PARAMETER";
    case EGL_BAD_SURFACE: return "EGL_BAD_SURFACE";
    case EGL_CONTEXT_LOST: return "EGL_CONTEXT_LOST";
    default: break;
    }
    // to_chars writes neither a prefix nor a terminating zero, so the prefix is already in place
    // and the string ends at result.ptr. The unsigned cast avoids a minus sign: 255 gives "0xff"
    // and -1 gives "0xffffffff", ten characters at most.
    char text[16] = "0x";
    auto result = std::to_chars(text + 2, text + sizeof text, static_cast<uint32_t>(eglError), 16);
    return std::string(text, result.ptr);
}
