#pragma once
// The engine's only path to the screen. Components hand it their render
// objects during the frame walk; the player sizes it and asks it to draw.
#include <cstdint>
#include <functional>

class RenderObject;
class RenderTraversal;
struct Rect;

class IRenderContext {
public:
    virtual ~IRenderContext() = default;
    virtual void Open(void* window, int32_t width, int32_t height) = 0;
    virtual void Close() = 0;
    virtual void Render() = 0;
    virtual void SetWindowSize(int32_t width, int32_t height) = 0;
    virtual void SetPresentationSize(int32_t width, int32_t height) = 0;
    virtual void SetViewport(const Rect* viewport) = 0;
    virtual void SetScaleMode(int32_t mode) = 0;
    virtual void SetBackgroundColor(float red, float green, float blue) = 0;
    virtual void SetOption1(const uint8_t* option) = 0;
    virtual void SetOption2(const uint8_t* option) = 0;
    virtual void GetOutputSize(int32_t* width, int32_t* height) = 0;
    // Files one render item: the object with the walk's state of the moment.
    virtual void AddRenderItems(RenderObject* object, RenderTraversal* traversal) = 0;
    // Fills width * height * 4 bytes, rows bottom-up.
    virtual void ReadPixels(uint8_t* buffer, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void Clear() = 0;
    virtual void Present() = 0;
    // Forgets the items filed since the last render pass: a frame that
    // failed before or while it was drawn leaves nothing to the next.
    virtual void DropRenderItems() = 0;

    // Read-backs asked for on other threads, for a context whose GL may be
    // touched only on the thread that drew. A context that reads on the
    // calling thread has nothing to queue, so these do nothing by default.
    // The waker is called on a reading thread once its read is queued, so an
    // owner waiting for work between frames can wake up and serve it.
    virtual void SetReadRequestWaker(std::function<void()> waker) { (void)waker; }
    // On the owning thread: runs the read-backs other threads asked for.
    virtual void ServeReadRequests() {}
    // Before the context is replaced or destroyed: wakes every thread still
    // waiting for a read-back; none is served any more.
    virtual void StopReadRequests() {}
};
