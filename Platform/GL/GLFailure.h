#pragma once
// Which step of opening or using a GL context failed, and why.
#include <cstdint>
#include <string>

enum class GLStep {
    None,
    Display,      // the EGL display (and X connection) could not be opened
    Config,       // no config meets the pixel format request
    Surface,      // the pbuffer or window surface could not be made
    Context,      // the GL context could not be made
    MakeCurrent,  // the GL context could not be made current
    Swap,         // the back buffer could not be presented
    ReadPixels,   // the pixels could not be read back
};

struct GLFailure {
    GLStep step = GLStep::None;
    // The EGL error code (EGL_BAD_...) where EGL reported one, else 0.
    int32_t eglError = 0;
    // For logs: the call that failed and the error's name.
    std::string detail;
};

// "EGL_BAD_MATCH" and so on; a hex number for codes EGL does not define.
std::string EglErrorName(int32_t eglError);
