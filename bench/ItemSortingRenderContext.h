#pragma once
// A render context that does the engine's part of drawing and no GL: it
// files every render item the frame walk hands it into layer entries, and
// its render pass puts the layers and each layer's items in drawing order,
// as the GL render context does before it draws, then empties them.
#include "Core/Render2/RenderBatches.h"
#include "Core/RenderInterface/IRenderContext.h"

#include <cstdint>

class ItemSortingRenderContext : public IRenderContext {
public:
    void Open(void*, int32_t, int32_t) override {}
    void Close() override {}
    void Render() override;
    void SetWindowSize(int32_t, int32_t) override {}
    void SetPresentationSize(int32_t, int32_t) override {}
    void SetViewport(const Rect*) override {}
    void SetScaleMode(int32_t) override {}
    void SetBackgroundColor(float, float, float) override {}
    void SetOption1(const uint8_t*) override {}
    void SetOption2(const uint8_t*) override {}
    void GetOutputSize(int32_t*, int32_t*) override {}
    void AddRenderItems(RenderObject* object, RenderTraversal* traversal) override;
    void ReadPixels(uint8_t*, int32_t, int32_t, int32_t, int32_t) override {}
    void Clear() override {}
    void Present() override {}
    void DropRenderItems() override { batches_.Empty(); }

    // The items the last render pass put in order.
    int64_t ItemsOfLastPass() const { return itemsOfLastPass_; }

private:
    RenderBatches batches_;
    int64_t itemsOfLastPass_ = 0;
};
