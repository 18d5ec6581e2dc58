#pragma once
// A desktop OpenGL context (compatibility profile, so fixed-function GL 1.1
// works) over EGL on Mesa, drawing into an X window or an off-screen pbuffer
// (see GLTarget). A window target gets an X connection of its own.
//
// Opening runs in steps, in this order, each answering false on failure with
// the step and the EGL error in LastFailure(), so the caller can report each
// step its own way: OpenDisplay, ChooseConfig, CreateSurface, CreateContext,
// MakeCurrent. A failed step leaves what the earlier steps made; the
// destructor releases it.
//
// Threads: the thread that calls MakeCurrent owns the context; it is current
// there and nowhere else. Everything that touches GL (SwapBuffers,
// ExtensionString, ReadPixels, AddSwapHint through the entry point, the
// destructor's flush) must run on that thread. On any other thread those
// calls fail without touching GL: a caller elsewhere must hand the work to
// the owning thread and wait for it. Destroy the context on its owning thread.
#include "Platform/GL/GLFailure.h"
#include "Platform/GL/GLPixelFormat.h"
#include "Platform/GL/GLSwapHint.h"
#include "Platform/GL/GLTarget.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

enum class GLPixelOrder { BGRA, RGBA };

class GLContext {
public:
    explicit GLContext(const GLTarget& target);
    // Teardown: glFlush and glFinish while current, release the context from
    // this thread, destroy the context, the surface, a child window it made,
    // then for a window target the EGL display and the X connection. The
    // headless EGL display is one per process and stays up.
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    bool OpenDisplay();
    // The pixel format request: RGBA, double-buffered for windows, at least
    // 16 colour bits, depth 32 where offered, else the deepest.
    bool ChooseConfig();
    bool CreateSurface();
    bool CreateContext();
    bool MakeCurrent();
    // Presents the whole back buffer; pending swap hints are dropped. On a
    // window the frame has reached the X server when this returns; off-screen
    // it has been handed to the driver (flushed).
    bool SwapBuffers();

    // All five steps; false at the first that fails.
    bool Open();

    bool IsCurrentOnThisThread() const;
    // The context current on the calling thread, or null.
    static GLContext* CurrentOnThisThread();

    const GLFailure& LastFailure() const { return failure_; }
    const GLPixelFormat& PixelFormat() const { return pixelFormat_; }
    // The X window drawn into; 0 for a pbuffer.
    uint64_t NativeWindow() const;

    // The drawable's size in pixels; false before CreateSurface.
    bool SurfaceSize(int32_t& width, int32_t& height) const;
    // Only for the child window this context made.
    bool ResizeChildWindow(int32_t width, int32_t height);

    // The driver's extensions plus "GL_WIN_swap_hint"; empty unless current
    // on this thread.
    std::string ExtensionString() const;
    // A GL entry point, or null; "glAddSwapHintRectWIN" is the layer's own.
    // Needs no current context.
    static void* GetProcAddress(const char* name);

    void AddSwapHint(const GLSwapHintRect& rect) { swapHint_ = rect; }
    // The last hint given since the last swap.
    std::optional<GLSwapHintRect> PendingSwapHint() const { return swapHint_; }

    // Reads the rectangle (GL window coordinates, origin bottom left, rows
    // bottom-up) from the buffer being drawn into, 4 bytes a pixel. The
    // rectangle must lie within the surface and out must hold
    // width * height * 4 bytes. GL pack state is left as it was. False on a
    // thread where the context is not current.
    bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, GLPixelOrder order,
                    uint8_t* out, size_t outSize);

private:
    struct Egl;

    bool Fail(GLStep step, const char* call);
    bool Fail(GLStep step, const char* call, int32_t eglError);

    GLTarget target_;
    std::unique_ptr<Egl> egl_;
    GLFailure failure_;
    GLPixelFormat pixelFormat_;
    std::optional<GLSwapHintRect> swapHint_;
};
