/*
 * Answers what GL the system offers by making a throwaway 1 by 1 off-screen context, reading its
 * strings and bit counts, and taking it down again. EGL and GL are found at run time, so a system
 * without them makes ProbeGL return false. The function table is loaded once and shared by later
 * probes. Whatever context the calling thread had is saved before the probe touches the bound API
 * and made current again on return.
 */
#include "Platform/GLProbe/GLProbe.h"

#include "Platform/GLProbe/GLExtensionString.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <dlfcn.h>

#include <vector>

namespace {

// The calls the probe makes, found in the system's libEGL at the first
// probe. The library stays loaded: EGL hands every headless context of the
// process the same display, which stays initialised until the process ends.
struct EglCalls {
    decltype(&eglGetProcAddress) getProcAddress = nullptr;
    decltype(&eglGetPlatformDisplay) getPlatformDisplay = nullptr;
    decltype(&eglInitialize) initialize = nullptr;
    decltype(&eglChooseConfig) chooseConfig = nullptr;
    decltype(&eglGetConfigAttrib) getConfigAttrib = nullptr;
    decltype(&eglCreatePbufferSurface) createPbufferSurface = nullptr;
    decltype(&eglDestroySurface) destroySurface = nullptr;
    decltype(&eglBindAPI) bindAPI = nullptr;
    decltype(&eglQueryAPI) queryAPI = nullptr;
    decltype(&eglCreateContext) createContext = nullptr;
    decltype(&eglDestroyContext) destroyContext = nullptr;
    decltype(&eglMakeCurrent) makeCurrent = nullptr;
    decltype(&eglGetCurrentContext) getCurrentContext = nullptr;
    decltype(&eglGetCurrentDisplay) getCurrentDisplay = nullptr;
    decltype(&eglGetCurrentSurface) getCurrentSurface = nullptr;
    decltype(&glGetString) getString = nullptr;
    decltype(&glGetIntegerv) getIntegerv = nullptr;
    // True only when every pointer above was found; until then none of them may be relied on.
    bool complete = false;
};

// The pointer type is deduced from the table's field, so each field must be paired with the name
// of the function it was declared from.
template <typename Call>
bool Find(void* library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    return call != nullptr;
}

// GL entry points through EGL (every GL call, with the vendor-neutral
// dispatch), else from the GL library itself.
template <typename Call>
bool FindGL(const EglCalls& egl, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(egl.getProcAddress(name));
    if (call)
        return true;
    // The handle is kept open on success because the pointer found leads into that library.
    for (const char* file : {"libOpenGL.so.0", "libGL.so.1"}) {
        if (void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL); library && Find(library, name, call))
            return true;
    }
    return false;
}

EglCalls LoadEgl()
{
    EglCalls egl;
    void* library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return egl;
    // The chain stops at the first missing name. Its order matters: FindGL calls getProcAddress,
    // so that has to be found before the two GL lookups at the end.
    egl.complete = Find(library, "eglGetProcAddress", egl.getProcAddress) &&
                   Find(library, "eglGetPlatformDisplay", egl.getPlatformDisplay) &&
                   Find(library, "eglInitialize", egl.initialize) &&
                   Find(library, "eglChooseConfig", egl.chooseConfig) &&
                   Find(library, "eglGetConfigAttrib", egl.getConfigAttrib) &&
                   Find(library, "eglCreatePbufferSurface", egl.createPbufferSurface) &&
                   Find(library, "eglDestroySurface", egl.destroySurface) &&
                   Find(library, "eglBindAPI", egl.bindAPI) &&
                   Find(library, "eglQueryAPI", egl.queryAPI) &&
                   Find(library, "eglCreateContext", egl.createContext) &&
                   Find(library, "eglDestroyContext", egl.destroyContext) &&
                   Find(library, "eglMakeCurrent", egl.makeCurrent) &&
                   Find(library, "eglGetCurrentContext", egl.getCurrentContext) &&
                   Find(library, "eglGetCurrentDisplay", egl.getCurrentDisplay) &&
                   Find(library, "eglGetCurrentSurface", egl.getCurrentSurface) &&
                   FindGL(egl, "glGetString", egl.getString) && FindGL(egl, "glGetIntegerv", egl.getIntegerv);
    return egl;
}

const EglCalls& Egl()
{
    // Loaded on the first call, with C++ making threads that arrive meanwhile wait. A failed load
    // is remembered too, so it is not tried again in this process.
    static const EglCalls calls = LoadEgl();
    return calls;
}

EGLint ConfigAttribute(const EglCalls& egl, EGLDisplay display, EGLConfig config, EGLint attribute)
{
    EGLint value = 0;
    egl.getConfigAttrib(display, config, attribute, &value);
    return value;
}

// The config a player's headless context would get: no caveat first, then
// the deepest depth buffer, then 8-bit colour channels.
EGLConfig ChooseProbeConfig(const EglCalls& egl, EGLDisplay display)
{
    const EGLint attributes[] = {
        EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
        EGL_COLOR_BUFFER_TYPE, EGL_RGB_BUFFER,
        EGL_RED_SIZE, 1, EGL_GREEN_SIZE, 1, EGL_BLUE_SIZE, 1,
        EGL_NONE,
    };
    EGLint count = 0;
    if (!egl.chooseConfig(display, attributes, nullptr, 0, &count) || count <= 0)
        return nullptr;
    std::vector<EGLConfig> configs(static_cast<size_t>(count));
    if (!egl.chooseConfig(display, attributes, configs.data(), count, &count) || count <= 0)
        return nullptr;
    configs.resize(static_cast<size_t>(count));
    EGLConfig best = nullptr;
    // Packs the three criteria into one number, the most important in the highest bits. Depth 32
    // without 8-bit red gives 32 * 256 = 8192 and beats depth 24 with it, 24 * 256 + 1 = 6145;
    // having no caveat adds 2^40, more than any real depth can make up. Only red is looked at for
    // the channel size.
    auto rank = [&](EGLConfig config) {
        const bool noCaveat = ConfigAttribute(egl, display, config, EGL_CONFIG_CAVEAT) == EGL_NONE;
        const EGLint depth = ConfigAttribute(egl, display, config, EGL_DEPTH_SIZE);
        const bool eightBits = ConfigAttribute(egl, display, config, EGL_RED_SIZE) == 8;
        return (int64_t{noCaveat} << 40) | (int64_t{depth} << 8) | int64_t{eightBits};
    };
    for (EGLConfig config : configs) {
        // The strict comparison keeps the earlier config on a tie, so EGL's own sort order decides
        // between equals.
        if (!best || rank(config) > rank(best))
            best = config;
    }
    return best;
}

// What was current on the thread, made current again when the probe ends.
class CurrentContextScope {
public:
    // Must run before the probe binds its API, because EGL answers these current-context queries
    // for the API bound at that moment. It keeps a reference to the table, which lives in a static
    // and so outlasts it.
    explicit CurrentContextScope(const EglCalls& egl)
        : egl_(egl), api_(egl.queryAPI()), display_(egl.getCurrentDisplay()),
          draw_(egl.getCurrentSurface(EGL_DRAW)), read_(egl.getCurrentSurface(EGL_READ)),
          context_(egl.getCurrentContext())
    {
    }
    ~CurrentContextScope()
    {
        if (context_ == EGL_NO_CONTEXT)
            return;
        // The bound API is restored along with the context, so that later EGL calls of the
        // interrupted code refer to the same API as before.
        egl_.bindAPI(api_);
        egl_.makeCurrent(display_, draw_, read_, context_);
    }
    CurrentContextScope(const CurrentContextScope&) = delete;
    CurrentContextScope& operator=(const CurrentContextScope&) = delete;

private:
    const EglCalls& egl_;
    EGLenum api_;
    EGLDisplay display_;
    EGLSurface draw_;
    EGLSurface read_;
    EGLContext context_;
};

// Copies the text, because the driver's string should not be relied on once the context is
// destroyed. A null answer, as without a current context, becomes an empty string.
std::string GLText(const EglCalls& egl, GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(egl.getString(name));
    return text ? text : "";
}

}  // namespace

bool ProbeGL(GLProbeAnswers& answers)
{
    const EglCalls& egl = Egl();
    if (!egl.complete)
        return false;
    const EGLDisplay display = egl.getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                                      reinterpret_cast<void*>(EGL_DEFAULT_DISPLAY), nullptr);
    if (display == EGL_NO_DISPLAY || !egl.initialize(display, nullptr, nullptr))
        return false;
    const EGLConfig config = ChooseProbeConfig(egl, display);
    if (!config)
        return false;

    // Declared before the surface and context are made, so its destructor runs at each return
    // below, after the probe's own objects have been destroyed.
    CurrentContextScope previous(egl);
    // Nothing is drawn, but a context needs a surface to become current here, so the smallest one
    // serves.
    constexpr EGLint kProbeSize = 1;
    const EGLint surfaceAttributes[] = {EGL_WIDTH, kProbeSize, EGL_HEIGHT, kProbeSize, EGL_NONE};
    const EGLSurface surface = egl.createPbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE)
        return false;
    EGLContext context = EGL_NO_CONTEXT;
    if (egl.bindAPI(EGL_OPENGL_API)) {
        const EGLint contextAttributes[] = {EGL_NONE};
        context = egl.createContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    }
    // Also the function's result: answers is written only when this is true and is otherwise left
    // as the caller passed it.
    const bool current = context != EGL_NO_CONTEXT && egl.makeCurrent(display, surface, surface, context);
    if (current) {
        answers.vendor = GLText(egl, GL_VENDOR);
        answers.version = GLText(egl, GL_VERSION);
        answers.renderer = GLText(egl, GL_RENDERER);
        answers.extensions = WithLayerExtensions(GLText(egl, GL_EXTENSIONS));
        GLint bits = 0;
        egl.getIntegerv(GL_DEPTH_BITS, &bits);
        answers.depthBits = bits;
        // Reset so that a failed query reports 0 rather than the depth bits read before.
        bits = 0;
        egl.getIntegerv(GL_INDEX_BITS, &bits);
        answers.indexBits = bits;
        // Released before the destroy calls, which EGL would otherwise put off while the context
        // is still current.
        egl.makeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    // Tested apart from current, since a context may have been created and then failed to become
    // current.
    if (context != EGL_NO_CONTEXT)
        egl.destroyContext(display, context);
    egl.destroySurface(display, surface);
    return current;
}
