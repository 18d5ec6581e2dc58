#pragma once
// The engine's only path to the screen. Components hand it their render
// objects during the frame walk; the player sizes it and asks it to draw.
#include <cstdint>

class CTraversalStack;
class RenderObject;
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
    virtual void AddRenderItems(RenderObject* object, CTraversalStack* traversal) = 0;
    // Fills width * height * 4 bytes, rows bottom-up.
    virtual void ReadPixels(uint8_t* buffer, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void Clear() = 0;
    virtual void Present() = 0;
    // Forgets the items filed since the last render pass: a frame that
    // failed before or while it was drawn leaves nothing to the next.
    virtual void DropRenderItems() = 0;
};
