#pragma once
// A render context that does the engine's part of drawing and no GL: it
// files every render item the frame walk hands it into layer entries, and
// its render pass puts the layers and each layer's items in drawing order
// and reads the items in that order, as the GL render context does before
// it draws, then empties them. The tests' recording context lends it the
// settings that do nothing here.
#include "Core/Render2/RenderBatches.h"
#include "tests/support/RecordingRenderContext.h"

#include <cstdint>

class ItemSortingRenderContext : public RecordingRenderContext {
public:
    void Render() override;
    void AddRenderItems(RenderObject* object, RenderTraversal* traversal) override;
    void DropRenderItems() override { batches_.Empty(); }

    // The items the last render pass put in order.
    int64_t ItemsOfLastPass() const { return itemsOfLastPass_; }

private:
    RenderBatches batches_;
    int64_t itemsOfLastPass_ = 0;
    // Folds what the pass read, so that the reads are not left out.
    uint32_t readBack_ = 0;
};
