#pragma once
// The render context over fixed-function OpenGL: it keeps what the player
// sets each frame, clears the window, runs the render pass and reports GL
// errors. Binding GL to a window and swapping belong to the platform render
// context derived from it.
//
// Threads: everything runs on the thread that opened the context, where its
// GL context is current, except ReadPixels, which may be called from any
// thread: elsewhere it hands the read to the owning thread and waits for it,
// since GL must never be touched on a thread where the context is not
// current. The owning thread serves such reads in every render pass, right
// before the frame is presented, and whenever it calls ServeReadRequests.
#include "Core/Utility/OwnerThreadCalls.h"
#include "Core/Render2/RenderBatches.h"
#include "Core/RenderInterface/IRenderContext.h"
#include "Core/Utility/Color.h"
#include "Core/Utility/Rect.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class GLItemDrawer;
class GLMaterialState;
class GLTextureManager;
class GLVertexManager;

class GLRenderContext : public IRenderContext {
public:
    // GL errors are logged at most this often per process.
    static constexpr int32_t kGLErrorReportLimit = 30;
    // How long a read-back from another thread waits for the owning thread.
    static constexpr uint32_t kReadPixelsWaitMs = 5000;

    explicit GLRenderContext(const uint8_t* option1);
    ~GLRenderContext() override;

    // Stores the window size and sets up the GL state. The GL context must
    // be current on the calling thread, which from now on owns the context.
    void Open(void* window, int32_t width, int32_t height) override;
    void Close() override {}
    void Render() override;
    void SetWindowSize(int32_t width, int32_t height) override;
    void SetPresentationSize(int32_t width, int32_t height) override;
    void SetViewport(const Rect* viewport) override;
    void SetScaleMode(int32_t mode) override;
    void SetBackgroundColor(float red, float green, float blue) override;
    void SetOption1(const uint8_t* option) override;
    void SetOption2(const uint8_t* option) override;
    // Leaves both outputs as the caller set them: this context draws into
    // the window it was given.
    void GetOutputSize(int32_t* width, int32_t* height) override;
    void AddRenderItems(RenderObject* object, RenderTraversal* traversal) override;
    // BGRA, rows bottom-up, from the back buffer. Nothing is read for an
    // empty rectangle, before the context is opened, or when the owning
    // thread does not serve the request in time; the buffer is then left
    // as it was.
    void ReadPixels(uint8_t* buffer, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void Clear() override;
    void Present() override;
    void DropRenderItems() override;
    // The fixed GL state every frame starts from, and the two GL limits.
    virtual void InitState();

    void ServeReadRequests() override;
    void SetReadRequestWaker(std::function<void()> waker) override { readRequests_.SetWaker(std::move(waker)); }

    int32_t WindowWidth() const { return windowWidth_; }
    int32_t WindowHeight() const { return windowHeight_; }
    int32_t PresentationWidth() const { return presentationWidth_; }
    int32_t PresentationHeight() const { return presentationHeight_; }
    const Rect& ActiveViewport() const { return activeViewport_; }
    int32_t ScaleMode() const { return scaleMode_; }
    uint8_t Option1() const { return option1_; }
    uint8_t Option2() const { return option2_; }
    const Color& BackgroundColor() const { return backgroundColor_; }
    int32_t MaxLights() const { return maxLights_; }
    int32_t MaxTextureUnits() const { return maxTextureUnits_; }
    bool IsLayerClosed() const { return batches_.IsLayerClosed(); }
    // The items filed this frame; emptied by every render pass.
    RenderBatches& Batches() { return batches_; }
    // Null until the context is opened.
    GLTextureManager* Textures() { return textureManager_.get(); }
    GLVertexManager* Vertices() { return vertexManager_.get(); }

    // GL errors logged so far by every render context of the process.
    static int32_t GLErrorReportCount();

    void StopReadRequests() override;

    // Deletes the GL objects made for the meshes and drops what the context
    // keeps of its GL context (meshes, textures), so that the next Open
    // starts afresh. On the owning thread, with the GL context still
    // current: call before that context is destroyed or replaced.
    void ReleaseGLObjects();
    // The same when the GL context is gone or cannot be made current: its
    // objects went with it, so no GL is touched.
    void ForgetGLObjects();

protected:
    void* window_ = nullptr;

private:
    bool IsOwningThread() const;
    void ReadBackBuffer(uint8_t* buffer, int32_t x, int32_t y, int32_t width, int32_t height);
    // The items of the frame, ordered and drawn layer by layer.
    void DrawFrameItems();
    void EmptyBatches();
    void FinishPass();
    static void ReportGLErrors();

    int32_t maxLights_ = 0;
    int32_t maxTextureUnits_ = 0;
    uint8_t option1_ = 0;
    int32_t scaleMode_ = 0;
    int32_t windowWidth_ = 0;
    int32_t windowHeight_ = 0;
    int32_t presentationWidth_ = 0;
    int32_t presentationHeight_ = 0;
    Rect activeViewport_;
    Color backgroundColor_{0.8f, 0.0f, 0.4f, 1.0f};
    uint8_t option2_ = 0;
    RenderBatches batches_;
    std::unique_ptr<GLTextureManager> textureManager_;
    std::unique_ptr<GLVertexManager> vertexManager_;
    std::unique_ptr<GLMaterialState> materialState_;
    std::unique_ptr<GLItemDrawer> drawer_;

    std::atomic<std::thread::id> owningThread_{};
    OwnerThreadCalls readRequests_;
};
