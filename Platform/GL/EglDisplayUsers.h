#pragma once
// EGL hands every caller of the same platform and native display the same
// EGLDisplay, and eglTerminate ends it for all of them: every headless context
// of the process shares one. Contexts therefore count themselves in and out,
// and only the last one out terminates the display.
//
// Handles are passed as void* (EGLDisplay) to keep EGL out of this header.

// Initialises the display and counts one user; false (nothing counted) when
// eglInitialize fails.
bool AcquireEglDisplay(void* display);
// Counts one user out; terminates the display when none is left.
void ReleaseEglDisplay(void* display);
