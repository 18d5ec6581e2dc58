/*
 * Builds and runs one EGL context per object, keeping all native handles in the private Egl struct
 * so that the header needs no EGL or X11 types. The opening steps feed each other through that
 * struct: the display is needed to pick a config, the config to make the surface and the context,
 * and those two to become current. Later calls first test IsCurrentOnThisThread, which compares
 * the thread-local t_current with what EGL itself reports. Failures go through Fail, which
 * overwrites failure_ and returns false, so a step can report and leave in one statement.
 */
#include "Platform/GL/GLContext.h"

#include "Platform/GL/GLConfigChoice.h"
#include "Platform/GLProbe/GLExtensionString.h"
#include "Platform/X11/X11Connection.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <X11/Xlib.h>

#include <cstring>
#include <vector>

namespace {

// Non-owning. MakeCurrent sets it and the destructor clears it, each for the calling thread only,
// so it can lag behind EGL's own state; read it through IsCurrentOnThisThread or
// CurrentOnThisThread.
thread_local GLContext* t_current = nullptr;

int32_t ConfigAttribute(EGLDisplay display, EGLConfig config, EGLint attribute)
{
    // Stays 0 if the query fails. For EGL_CONFIG_CAVEAT that differs from EGL_NONE, so a config
    // that cannot be queried counts as having a caveat.
    EGLint value = 0;
    eglGetConfigAttrib(display, config, attribute, &value);
    return value;
}

GLConfigCandidate DescribeConfig(EGLDisplay display, EGLConfig config, bool doubleBuffered)
{
    GLConfigCandidate candidate;
    candidate.format.redBits = ConfigAttribute(display, config, EGL_RED_SIZE);
    candidate.format.greenBits = ConfigAttribute(display, config, EGL_GREEN_SIZE);
    candidate.format.blueBits = ConfigAttribute(display, config, EGL_BLUE_SIZE);
    candidate.format.alphaBits = ConfigAttribute(display, config, EGL_ALPHA_SIZE);
    candidate.format.depthBits = ConfigAttribute(display, config, EGL_DEPTH_SIZE);
    // Not asked of EGL: the caller derives it from the target kind, true for both window kinds and
    // false for a pbuffer.
    candidate.format.doubleBuffered = doubleBuffered;
    candidate.hasCaveat = ConfigAttribute(display, config, EGL_CONFIG_CAVEAT) != EGL_NONE;
    candidate.visualId = static_cast<uint32_t>(ConfigAttribute(display, config, EGL_NATIVE_VISUAL_ID));
    return candidate;
}

// Pack state that glReadPixels obeys, kept so a read-back changes nothing.
class PackStateScope {
public:
    // Needs a current context, since it both queries and changes GL state. The read buffer is only
    // saved here; ReadPixels picks the new one afterwards and the destructor puts the old one
    // back.
    PackStateScope()
    {
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment_);
        glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength_);
        glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows_);
        glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels_);
        glGetIntegerv(GL_READ_BUFFER, &readBuffer_);
        // Together these four make rows land tightly packed from the first byte of the output.
        // With an alignment of 8, for example, a row of 3 pixels (12 bytes) would be padded to 16
        // and overrun a buffer sized as width * height * 4.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    }
    ~PackStateScope()
    {
        glPixelStorei(GL_PACK_ALIGNMENT, alignment_);
        glPixelStorei(GL_PACK_ROW_LENGTH, rowLength_);
        glPixelStorei(GL_PACK_SKIP_ROWS, skipRows_);
        glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels_);
        glReadBuffer(static_cast<GLenum>(readBuffer_));
    }
    PackStateScope(const PackStateScope&) = delete;
    PackStateScope& operator=(const PackStateScope&) = delete;

private:
    GLint alignment_ = 4;
    GLint rowLength_ = 0;
    GLint skipRows_ = 0;
    GLint skipPixels_ = 0;
    GLint readBuffer_ = GL_BACK;
};

}  // namespace

// Everything native that the context holds. Handles keep their EGL_NO_ values or null until the
// step that makes them succeeds, which is how later steps and the destructor tell what exists.
struct GLContext::Egl {
    X11Connection x11;
    EGLDisplay display = EGL_NO_DISPLAY;
    bool displayInitialized = false;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    // The X window drawn into, and whether this context made it.
    uint64_t window = 0;
    bool ownsWindow = false;
};

GLContext::GLContext(const GLTarget& target)
    : target_(target), egl_(std::make_unique<Egl>())
{
}

GLContext::~GLContext()
{
    Egl& egl = *egl_;
    // Config, surface and context can only exist once the display is initialised, so without it
    // there is nothing of EGL's to release.
    if (egl.displayInitialized) {
        if (IsCurrentOnThisThread()) {
            glFlush();
            glFinish();
            // EGL puts off destroying a context or surface that is still current, so it is
            // released first to make the destroy calls below take effect at once.
            eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        if (egl.context != EGL_NO_CONTEXT)
            eglDestroyContext(egl.display, egl.context);
        if (egl.surface != EGL_NO_SURFACE)
            eglDestroySurface(egl.display, egl.surface);
    }
    // Otherwise CurrentOnThisThread would follow a pointer to a dead object on this thread.
    if (t_current == this)
        t_current = nullptr;
    // Comes after the surface that drew into the window is gone, and while the X connection is
    // still open.
    if (egl.ownsWindow)
        egl.x11.DestroyWindow(egl.window);
    // The X connection closes with egl_, after the display that used it.
    if (egl.displayInitialized && target_.kind != GLTarget::Kind::Headless)
        eglTerminate(egl.display);
}

// eglGetError reports on the latest EGL call of this thread and then resets, so call this directly
// after the call that failed, with no other EGL call in between.
bool GLContext::Fail(GLStep step, const char* call)
{
    return Fail(step, call, eglGetError());
}

// For failures found without EGL, or with a code picked by the caller. A code of 0 leaves the name
// out: "XOpenDisplay" stays as it is, while "no config" with EGL_BAD_CONFIG becomes "no config:
// EGL_BAD_CONFIG".
bool GLContext::Fail(GLStep step, const char* call, int32_t eglError)
{
    failure_.step = step;
    failure_.eglError = eglError;
    failure_.detail = call;
    if (eglError != 0)
        failure_.detail += ": " + EglErrorName(eglError);
    return false;
}

bool GLContext::OpenDisplay()
{
    Egl& egl = *egl_;
    if (egl.displayInitialized)
        return true;
    if (target_.kind == GLTarget::Kind::Headless) {
        // EGL hands every headless context of the process this same display,
        // and eglTerminate would end it under all of them. It therefore stays
        // initialised until the process ends; that also spares reloading the
        // driver, and Mesa's terminate path of this platform leaks inside
        // the driver it unloads.
        egl.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                            reinterpret_cast<void*>(EGL_DEFAULT_DISPLAY), nullptr);
    } else {
        if (!egl.x11.Open(target_.displayName))
            return Fail(GLStep::Display, "XOpenDisplay", 0);
        egl.display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, egl.x11.Display(), nullptr);
    }
    if (egl.display == EGL_NO_DISPLAY)
        return Fail(GLStep::Display, "eglGetPlatformDisplay");
    if (!eglInitialize(egl.display, nullptr, nullptr))
        return Fail(GLStep::Display, "eglInitialize");
    // Set only after eglInitialize succeeds, because the other steps and the destructor take it as
    // leave to use the display.
    egl.displayInitialized = true;
    return true;
}

bool GLContext::ChooseConfig()
{
    Egl& egl = *egl_;
    if (!egl.displayInitialized)
        return Fail(GLStep::Config, "no display", EGL_NOT_INITIALIZED);
    const bool headless = target_.kind == GLTarget::Kind::Headless;
    // Stays 0 for a pbuffer and for a child window: the child is created later with the visual of
    // whichever config wins, so any visual will do.
    uint64_t requiredVisual = 0;
    if (!headless) {
        // The window, or the parent of the child, must exist; an existing
        // window keeps its visual, so the config must match it.
        X11WindowVisual visual;
        if (!egl.x11.QueryWindowVisual(target_.window, visual))
            return Fail(GLStep::Config, "XGetWindowAttributes: no such window", EGL_BAD_NATIVE_WINDOW);
        if (target_.kind == GLTarget::Kind::Window)
            requiredVisual = visual.visualId;
    }

    const EGLint attributes[] = {
        EGL_SURFACE_TYPE, headless ? EGL_PBUFFER_BIT : EGL_WINDOW_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER,
        EGL_RED_SIZE, 1, EGL_GREEN_SIZE, 1, EGL_BLUE_SIZE, 1,
        EGL_NONE,
    };
    // Asked twice: first with no array to learn how many configs match, then to fetch them.
    EGLint count = 0;
    if (!eglChooseConfig(egl.display, attributes, nullptr, 0, &count))
        return Fail(GLStep::Config, "eglChooseConfig");
    std::vector<EGLConfig> configs(static_cast<size_t>(count > 0 ? count : 0));
    if (count > 0 && !eglChooseConfig(egl.display, attributes, configs.data(), count, &count))
        return Fail(GLStep::Config, "eglChooseConfig");
    // The second call rewrites count with the number actually stored, so the list is cut to that
    // and holds no null entries.
    configs.resize(static_cast<size_t>(count > 0 ? count : 0));

    std::vector<GLConfigCandidate> candidates;
    candidates.reserve(configs.size());
    // Filled in the same order as configs, so the index that ChooseGLConfig answers is valid in
    // both lists.
    for (EGLConfig config : configs)
        candidates.push_back(DescribeConfig(egl.display, config, !headless));
    const int32_t chosen = ChooseGLConfig(candidates, requiredVisual);
    if (chosen < 0)
        return Fail(GLStep::Config, "eglChooseConfig: no config meets the pixel format request", EGL_BAD_MATCH);
    egl.config = configs[static_cast<size_t>(chosen)];
    pixelFormat_ = candidates[static_cast<size_t>(chosen)].format;
    return true;
}

bool GLContext::CreateSurface()
{
    Egl& egl = *egl_;
    if (!egl.config)
        return Fail(GLStep::Surface, "no config", EGL_BAD_CONFIG);
    // A repeated call keeps the existing surface, and with it any child window already made.
    if (egl.surface != EGL_NO_SURFACE)
        return true;
    if (target_.kind == GLTarget::Kind::Headless) {
        if (target_.width <= 0 || target_.height <= 0)
            return Fail(GLStep::Surface, "eglCreatePbufferSurface: empty size", EGL_BAD_PARAMETER);
        const EGLint attributes[] = {EGL_WIDTH, target_.width, EGL_HEIGHT, target_.height, EGL_NONE};
        egl.surface = eglCreatePbufferSurface(egl.display, egl.config, attributes);
        if (egl.surface == EGL_NO_SURFACE)
            return Fail(GLStep::Surface, "eglCreatePbufferSurface");
        return true;
    }

    if (target_.kind == GLTarget::Kind::ChildWindow) {
        // The child must be created with the config's own visual, as EGL refuses a window whose
        // visual does not match the config.
        const auto visualId = static_cast<uint32_t>(ConfigAttribute(egl.display, egl.config, EGL_NATIVE_VISUAL_ID));
        egl.window = egl.x11.CreateChildWindow(target_.window, visualId, target_.width, target_.height);
        if (egl.window == 0)
            return Fail(GLStep::Surface, "XCreateWindow", EGL_BAD_NATIVE_WINDOW);
        // Set before the EGL surface is attempted, so the destructor removes the child even if
        // that attempt fails.
        egl.ownsWindow = true;
    } else {
        // Mesa's software path crashes on a window that no longer exists, so
        // look again right before handing it over.
        X11WindowVisual visual;
        if (!egl.x11.QueryWindowVisual(target_.window, visual))
            return Fail(GLStep::Surface, "XGetWindowAttributes: no such window", EGL_BAD_NATIVE_WINDOW);
        egl.window = target_.window;
    }
    const EGLAttrib attributes[] = {EGL_RENDER_BUFFER, EGL_BACK_BUFFER, EGL_NONE};
    // The platform call for X11 takes a pointer to the Window rather than its value, hence a local
    // variable of exactly that type.
    Window nativeWindow = static_cast<Window>(egl.window);
    egl.surface = eglCreatePlatformWindowSurface(egl.display, egl.config, &nativeWindow, attributes);
    if (egl.surface == EGL_NO_SURFACE)
        return Fail(GLStep::Surface, "eglCreatePlatformWindowSurface");
    // Where the driver can keep the back buffer across a swap, a read-back
    // between frames sees the frame just presented.
    if (ConfigAttribute(egl.display, egl.config, EGL_SURFACE_TYPE) & EGL_SWAP_BEHAVIOR_PRESERVED_BIT)
        eglSurfaceAttrib(egl.display, egl.surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED);
    return true;
}

bool GLContext::CreateContext()
{
    Egl& egl = *egl_;
    if (!egl.config)
        return Fail(GLStep::Context, "no config", EGL_BAD_CONFIG);
    if (egl.context != EGL_NO_CONTEXT)
        return true;
    // Desktop GL; without a profile request EGL gives the compatibility
    // profile, which keeps the fixed-function pipeline.
    if (!eglBindAPI(EGL_OPENGL_API))
        return Fail(GLStep::Context, "eglBindAPI");
    const EGLint attributes[] = {EGL_NONE};
    egl.context = eglCreateContext(egl.display, egl.config, EGL_NO_CONTEXT, attributes);
    if (egl.context == EGL_NO_CONTEXT)
        return Fail(GLStep::Context, "eglCreateContext");
    return true;
}

bool GLContext::MakeCurrent()
{
    Egl& egl = *egl_;
    if (egl.context == EGL_NO_CONTEXT || egl.surface == EGL_NO_SURFACE)
        return Fail(GLStep::MakeCurrent, "no context or surface", EGL_BAD_CONTEXT);
    // The bound API is per-thread state in EGL, and this may run on another thread than
    // CreateContext did, so it is bound again here.
    if (!eglBindAPI(EGL_OPENGL_API))
        return Fail(GLStep::MakeCurrent, "eglBindAPI");
    if (!eglMakeCurrent(egl.display, egl.surface, egl.surface, egl.context))
        return Fail(GLStep::MakeCurrent, "eglMakeCurrent");
    // Recorded only on success. It replaces any other GLContext noted on this thread, which from
    // then on answers false in IsCurrentOnThisThread.
    t_current = this;
    return true;
}

bool GLContext::Open()
{
    // The && chain stops at the first failing step, so LastFailure() describes that step and no
    // later one runs.
    return OpenDisplay() && ChooseConfig() && CreateSurface() && CreateContext() && MakeCurrent();
}

bool GLContext::SwapBuffers()
{
    if (!IsCurrentOnThisThread())
        return Fail(GLStep::Swap, "not current on this thread", EGL_BAD_CONTEXT);
    // Dropped before the swap is tried, so a hint does not survive a swap that fails.
    swapHint_.reset();
    // A pbuffer's swap does nothing, so nothing else ends an off-screen
    // frame: unflushed, the software driver keeps queueing frame after frame,
    // with every draw's vertex data, until its own size limit forces them
    // out (tens of megabytes held, and the heap left fragmented).
    if (target_.kind == GLTarget::Kind::Headless)
        glFlush();
    if (!eglSwapBuffers(egl_->display, egl_->surface))
        return Fail(GLStep::Swap, "eglSwapBuffers");
    // The software driver sends the frame without waiting for it: wait, so a
    // presented frame is on screen for anyone who looks next.
    egl_->x11.Sync();
    return true;
}

bool GLContext::IsCurrentOnThisThread() const
{
    // The handle test is needed because eglGetCurrentContext answers EGL_NO_CONTEXT when nothing
    // is current, which would equal an unset handle. Asking EGL as well catches code that switched
    // contexts directly, without going through MakeCurrent.
    return t_current == this && egl_->context != EGL_NO_CONTEXT && eglGetCurrentContext() == egl_->context;
}

GLContext* GLContext::CurrentOnThisThread()
{
    return t_current && t_current->IsCurrentOnThisThread() ? t_current : nullptr;
}

uint64_t GLContext::NativeWindow() const
{
    return egl_->window;
}

bool GLContext::SurfaceSize(int32_t& width, int32_t& height) const
{
    const Egl& egl = *egl_;
    if (egl.surface == EGL_NO_SURFACE)
        return false;
    EGLint w = 0;
    EGLint h = 0;
    if (!eglQuerySurface(egl.display, egl.surface, EGL_WIDTH, &w) ||
        !eglQuerySurface(egl.display, egl.surface, EGL_HEIGHT, &h))
        return false;
    // Written only once both queries have succeeded, so on false the caller's values are
    // unchanged.
    width = w;
    height = h;
    return true;
}

bool GLContext::ResizeChildWindow(int32_t width, int32_t height)
{
    // A window supplied by the caller is refused, since ownsWindow is true only for a child made
    // in CreateSurface.
    return egl_->ownsWindow && egl_->x11.ResizeWindow(egl_->window, width, height);
}

std::string GLContext::ExtensionString() const
{
    if (!IsCurrentOnThisThread())
        return {};
    // A null answer is treated as an empty list, leaving just the layer's own extension in the
    // result.
    const auto* driver = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return WithLayerExtensions(driver ? driver : "");
}

void* GLContext::GetProcAddress(const char* name)
{
    if (!name)
        return nullptr;
    // Compared first so that the layer's function wins over whatever EGL would answer. EGL may
    // return a non-null pointer even for functions the driver lacks, so support has to be read
    // from ExtensionString, not from this result.
    if (std::strcmp(name, "glAddSwapHintRectWIN") == 0)
        return reinterpret_cast<void*>(&glAddSwapHintRectWIN);
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool GLContext::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, GLPixelOrder order,
                           uint8_t* out, size_t outSize)
{
    if (!IsCurrentOnThisThread())
        return Fail(GLStep::ReadPixels, "not current on this thread", EGL_BAD_CONTEXT);
    int32_t surfaceWidth = 0;
    int32_t surfaceHeight = 0;
    if (!SurfaceSize(surfaceWidth, surfaceHeight))
        return Fail(GLStep::ReadPixels, "eglQuerySurface");
    // The sums are made in 64 bits: x = 2147483647 with width = 1 would overflow 32 bits, but here
    // gives 2147483648 and is rejected. Touching the edge is allowed: x = 600 with width = 40 fits
    // a surface 640 wide.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 ||
        int64_t{x} + width > surfaceWidth || int64_t{y} + height > surfaceHeight)
        return Fail(GLStep::ReadPixels, "rectangle outside the surface", 0);
    // Cannot wrap, as both sides are positive 32-bit values: even the largest pair times 4 stays
    // below 2^64. A 640 by 480 read needs 1228800 bytes.
    const uint64_t needed = uint64_t(uint32_t(width)) * uint64_t(uint32_t(height)) * 4u;
    if (!out || outSize < needed)
        return Fail(GLStep::ReadPixels, "buffer too small", 0);

    // Made only after all checks, when the context is known to be current; its destructor restores
    // the state after the read.
    PackStateScope packState;
    // The read buffer is set separately from the draw buffer in GL, so it is pointed at the one
    // being drawn into before reading.
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glReadBuffer(static_cast<GLenum>(drawBuffer));
    glReadPixels(x, y, width, height, order == GLPixelOrder::BGRA ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, out);
    return true;
}
