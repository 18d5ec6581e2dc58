#pragma once
// What the machine's OpenGL driver offers, read on a headless context made
// for the question. EGL is loaded when a probe runs, never linked, so the
// programs that only ask (the installer, the applet) start on a machine
// without a GL driver and answer that there is none.
#include <cstdint>
#include <string>

struct GLProbeAnswers {
    std::string vendor;
    std::string version;
    std::string renderer;
    // The extension list as the system sees it: the driver's and the GL
    // layer's own (WithLayerExtensions).
    std::string extensions;
    int32_t depthBits = 0;
    int32_t indexBits = 0;
};

// Makes a headless context current on the calling thread, reads the answers
// and destroys it again; a context that was current on the thread before is
// current again afterwards. False, with the answers untouched, when no
// context could be made.
bool ProbeGL(GLProbeAnswers& answers);
