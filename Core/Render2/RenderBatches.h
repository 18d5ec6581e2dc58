#pragma once
// The render items of one frame filed into layer entries, and the two
// drawing orders: layers as the scene updated them, and within a layer
// lights, then opaque models near to far, transparent ones far to near,
// then boxes and unknown objects.
#include "Core/RenderInterface/RenderItem.h"

#include <cstdint>
#include <utility>
#include <vector>

class RenderBatches {
public:
    RenderBatches();

    void File(const RenderItem& item);
    // Stable, by the draw order of each entry's layer item.
    void SortLayers();
    // Stable, by the item order above, from the entry's camera position.
    void SortItems(LayerEntry& entry);
    // The frame is over: entries and the scene item go.
    void Empty();

    // Unknown codes enter the table with 0.
    int32_t KindOrder(uint32_t classCode);

    std::vector<LayerEntry>& Entries() { return entries_; }
    const RenderItem& SceneItem() const { return sceneItem_; }
    bool IsLayerClosed() const { return layerClosed_ != 0; }

private:
    // Where an item goes in its layer's order, packed so that keys compare
    // as plain integers: draw order, then kind (higher first), then for
    // models opaque before transparent and the distance (near first when
    // opaque, far first when transparent), then the filing index, so no two
    // keys are equal and the sorted order is the one stable order.
    struct SortKey {
        uint64_t order;
        uint64_t depth;
        uint32_t index;
    };
    static SortKey KeyOf(const RenderItem& item, int32_t kind, const Vector3& camera, uint32_t index);
    static bool KeyLess(const SortKey& a, const SortKey& b);
    // Whether the entry's order of the last frame puts this frame's keys in
    // order too; the same items seen from the same place mostly keep it.
    bool LastOrderHolds(size_t entry) const;

    LayerEntry& OpenEntryIfClosed();
    LayerEntry& AppendEntry();

    // Few codes: a short list read front to back beats a tree.
    std::vector<std::pair<uint32_t, int32_t>> kindOrder_;
    std::vector<LayerEntry> entries_;
    // Storage kept from frame to frame: a frame files and sorts its items
    // without asking the heap once the frames before made room enough.
    std::vector<std::vector<RenderItem>> spareItems_;
    std::vector<SortKey> keys_;
    // Per entry (in drawing order), the filing indices in the order the
    // last sort gave them.
    std::vector<std::vector<uint32_t>> lastOrders_;
    std::vector<RenderItem> sorted_;
    RenderItem sceneItem_;
    uint8_t layerClosed_ = 1;
};
