/*
 * Items filed between frames collect in one batch store; a render pass clears the window, sorts
 * and draws the layers through the item drawer, then empties the store, serves waiting pixel reads
 * and logs GL errors. The drawer and its managers exist only between an opening and a release of
 * the GL objects, so a pass outside that span still clears but draws no layers. The owning
 * thread's id decides whether a pixel read runs directly or is queued. The count of logged GL
 * errors is shared by the whole process.
 */
#include "Core/Render2/GLRenderContext.h"

#include "Common/Code/QVLog.h"
#include "Core/Render2/GLExtensionProbe.h"
#include "Core/Render2/GLItemDrawer.h"
#include "Core/Render2/GLMaterialState.h"
#include "Core/Render2/GLTextureManager.h"
#include "Core/Render2/GLVertexManager.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <string>

namespace {

constexpr const char16_t* kGLRenderContextSource = u"Core\\Render2\\GLRenderContext";
constexpr int32_t kEmptyWindowLine = 291;
constexpr int32_t kEmptyViewportLine = 295;

// Atomic because contexts on different threads count into the same number.
std::atomic<int32_t> g_glErrorReports{0};

// Claims one of the process's GL error reports; false once all are used.
bool ClaimGLErrorReport()
{
    int32_t reports = g_glErrorReports.load();
    while (reports < GLRenderContext::kGLErrorReportLimit) {
        // A failed exchange reloads reports, so the limit is tested again before the next try.
        // With 29 used and two threads claiming, one moves the count to 30 and the other then sees
        // 30 and gets false; the count cannot pass the limit.
        if (g_glErrorReports.compare_exchange_weak(reports, reports + 1))
            return true;
    }
    return false;
}

std::u16string GLErrorText(GLenum error)
{
    const auto* text = reinterpret_cast<const char*>(gluErrorString(error));
    std::u16string wide;
    if (!text)
        return wide;
    // Going through unsigned char keeps bytes above 127 from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (; *text; ++text)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return wide;
}

}  // namespace

GLRenderContext::GLRenderContext(const uint8_t* option1) : option1_(option1 ? *option1 : 0) {}

// Only ends the read requests. Buffer objects are deleted by ReleaseGLObjects, which has to be
// called earlier, while the GL context is current.
GLRenderContext::~GLRenderContext()
{
    StopReadRequests();
}

void GLRenderContext::Open(void*, int32_t width, int32_t height)
{
    SetWindowSize(width, height);
    // Must come before the managers are built: it queries the texture unit and light limits that
    // their constructors take.
    InitState();
    // Texture ids and meshes belong to one GL context: a reopened context
    // starts with empty managers.
    ForgetGLObjects();
    textureManager_ = std::make_unique<GLTextureManager>();
    vertexManager_ = std::make_unique<GLVertexManager>(maxTextureUnits_, GLExtensionProbe::BufferObjects());
    materialState_ =
        std::make_unique<GLMaterialState>(*textureManager_, maxTextureUnits_, GLExtensionProbe::Capabilities());
    drawer_ = std::make_unique<GLItemDrawer>(*vertexManager_, *materialState_, maxLights_);
    readRequests_.Reopen();
    // Set after the queue is reopened, so on a first opening another thread that already sees an
    // owner also finds a queue that takes its request.
    owningThread_ = std::this_thread::get_id();
}

void GLRenderContext::ReleaseGLObjects()
{
    if (vertexManager_)
        vertexManager_->ReleaseBufferObjects();
    ForgetGLObjects();
}

void GLRenderContext::ForgetGLObjects()
{
    // Reverse of the order in which Open builds them: the material state holds a reference to the
    // texture manager, so it must not outlive it.
    drawer_.reset();
    materialState_.reset();
    vertexManager_.reset();
    textureManager_.reset();
}

void GLRenderContext::InitState()
{
    glShadeModel(GL_SMOOTH);
    glEnable(GL_TEXTURE_2D);
    // Additive: the source colour times its alpha is added to what is there. A source of 0.8 at
    // alpha 0.5 over 0.3 gives 0.7.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // glClear obeys the scissor box too, which is why Clear first widens it to the whole window.
    glEnable(GL_SCISSOR_TEST);
    const GLfloat ambient[] = {0.0f, 0.0f, 0.0f, 1.0f};
    // GL's own default is a dim grey ambient light; black leaves the lighting to the lights and
    // materials.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // Adds the specular part after texturing, so a dark texture does not swallow the highlights.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Scaling in the modelview matrix changes the length of normals, which would distort the
    // lighting unless GL normalizes them again.
    glEnable(GL_NORMALIZE);
    GLint limit = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &limit);
    maxLights_ = limit;
    // A failed query leaves the variable untouched; without this reset the light limit would then
    // pass for the texture unit limit.
    limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &limit);
    maxTextureUnits_ = limit;
}

void GLRenderContext::Render()
{
    Clear();
    try {
        DrawFrameItems();
    } catch (...) {
        // A failed pass is still finished and its items dropped, so the next frame does not start
        // with them. The exception goes on to the caller, and this frame is neither read back nor
        // presented.
        FinishPass();
        DropRenderItems();
        throw;
    }
    FinishPass();
    EmptyBatches();
    // The back buffer holds the finished frame only until the swap.
    ServeReadRequests();
    Present();
}

void GLRenderContext::DrawFrameItems()
{
    batches_.SortLayers();
    if (!drawer_)
        return;
    drawer_->ClearScene(batches_.SceneItem(), activeViewport_, windowHeight_);
    glMatrixMode(GL_MODELVIEW);
    for (LayerEntry& entry : batches_.Entries()) {
        // Items that arrived with no layer after them have no viewport to
        // go to: they are left out.
        if (!drawer_->SetUpLayer(entry, windowHeight_))
            continue;
        const std::vector<uint32_t>& order = batches_.DrawingOrder(entry);
        if (!drawer_->SetUpCamera(entry.cameraItem)) {
            // Nothing to draw them from: an author's mistake, unless the
            // layer holds nothing to draw either.
            if (!entry.items.empty() && entry.layerItem.object)
                entry.layerItem.object->OnDrawnWithoutCamera();
            continue;
        }
        // Starts at 0 for each layer, so lights counted in one layer do not shift those of the
        // next.
        int32_t lightIndex = 0;
        drawer_->DrawItems(entry.items, order, lightIndex);
    }
}

void GLRenderContext::FinishPass()
{
    if (vertexManager_)
        vertexManager_->FinishPass();
}

void GLRenderContext::EmptyBatches()
{
    batches_.Empty();
}

void GLRenderContext::DropRenderItems()
{
    EmptyBatches();
}

void GLRenderContext::SetWindowSize(int32_t width, int32_t height)
{
    windowWidth_ = width;
    windowHeight_ = height;
}

void GLRenderContext::SetPresentationSize(int32_t width, int32_t height)
{
    presentationWidth_ = width;
    presentationHeight_ = height;
}

// Null keeps the previous viewport.
void GLRenderContext::SetViewport(const Rect* viewport)
{
    if (viewport)
        activeViewport_ = *viewport;
}

void GLRenderContext::SetScaleMode(int32_t mode)
{
    scaleMode_ = mode;
}

void GLRenderContext::SetBackgroundColor(float red, float green, float blue)
{
    backgroundColor_ = Color(red, green, blue, 1.0f);
}

void GLRenderContext::SetOption1(const uint8_t* option)
{
    if (option)
        option1_ = *option;
}

void GLRenderContext::SetOption2(const uint8_t* option)
{
    if (option)
        option2_ = *option;
}

void GLRenderContext::GetOutputSize(int32_t*, int32_t*) {}

void GLRenderContext::AddRenderItems(RenderObject* object, RenderTraversal* traversal)
{
    if (!object || !traversal)
        return;
    batches_.File(object, *traversal);
}

void GLRenderContext::Clear()
{
    // Both checks only log; the clear goes ahead regardless.
    if (windowWidth_ == 0 && windowHeight_ == 0)
        QVLogMessage(1, kGLRenderContextSource, kEmptyWindowLine, QVLOG_PLAYER, u"\"Rendering to empty window\"");
    if (activeViewport_.IsEmpty())
        QVLogMessage(1, kGLRenderContextSource, kEmptyViewportLine, QVLOG_PLAYER, u"\"Rendering to empty active viewport\"");
    // Covers the whole window rather than the active viewport, so the area around the viewport
    // gets the background colour as well.
    glViewport(0, 0, windowWidth_, windowHeight_);
    glScissor(0, 0, windowWidth_, windowHeight_);
    glClearColor(backgroundColor_.GetR(), backgroundColor_.GetG(), backgroundColor_.GetB(), 0.0f);
    // glClear leaves the depth buffer alone while depth writes are off, and a material of the
    // previous frame may have turned them off. Old depths would then hide new geometry.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GLRenderContext::Present()
{
    ReportGLErrors();
    // Render has already emptied them; this matters when Present is called on its own.
    EmptyBatches();
}

void GLRenderContext::ReportGLErrors()
{
    // Once the process has used up its reports the error state is left
    // alone altogether.
    while (g_glErrorReports.load() < kGLErrorReportLimit) {
        // Each call returns and clears one recorded error, so the loop goes on until none is left
        // or the reports run out.
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR || !ClaimGLErrorReport())
            return;
        QVLogString(1, GLErrorText(error).c_str());
    }
}

int32_t GLRenderContext::GLErrorReportCount()
{
    return g_glErrorReports.load();
}

// Before Open and after StopReadRequests the stored id is the default one, which matches no
// running thread, so the answer is false everywhere.
bool GLRenderContext::IsOwningThread() const
{
    return owningThread_.load() == std::this_thread::get_id();
}

void GLRenderContext::ReadPixels(uint8_t* buffer, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!buffer || width <= 0 || height <= 0 || owningThread_.load() == std::thread::id())
        return;
    // The owner reads directly: if it queued the request, it would wait for itself to serve it.
    if (IsOwningThread()) {
        ReadBackBuffer(buffer, x, y, width, height);
        return;
    }
    // The request carries the pointer, not the pixels, so the caller's buffer must stay valid
    // while the call waits, up to five seconds.
    readRequests_.Call([=, this] { ReadBackBuffer(buffer, x, y, width, height); }, kReadPixelsWaitMs);
}

void GLRenderContext::ReadBackBuffer(uint8_t* buffer, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Unpack alignment affects uploads, not this read; GLTexture sets its own value before it
    // sends pixels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are written without padding, 4 bytes a pixel, so 10 x 10 pixels need a buffer of 400
    // bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, buffer);
}

void GLRenderContext::ServeReadRequests()
{
    if (IsOwningThread())
        readRequests_.RunPending();
}

void GLRenderContext::StopReadRequests()
{
    // Cleared before the queue closes, so later ReadPixels calls return at once instead of
    // queueing a read nobody will serve.
    owningThread_ = std::thread::id();
    readRequests_.Close();
}
