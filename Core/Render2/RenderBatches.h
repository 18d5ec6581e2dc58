#pragma once
// The render items of one frame filed into layer entries, and the two
// drawing orders: layers as the scene updated them, and within a layer
// lights, then opaque models near to far, transparent ones far to near,
// then boxes and unknown objects.
#include "Core/RenderInterface/RenderItem.h"

#include <map>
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
    // Where an item goes in its layer's order; equal keys keep filing order.
    struct SortKey {
        int32_t drawOrder;
        int32_t kind;
        bool isModel;
        bool transparent;
        float distance;
        uint32_t index;
    };
    static bool KeyLess(const SortKey& a, const SortKey& b);

    LayerEntry& OpenEntryIfClosed();
    LayerEntry& AppendEntry();

    std::map<uint32_t, int32_t> kindOrder_;
    std::vector<LayerEntry> entries_;
    // Storage kept from frame to frame: a frame files and sorts its items
    // without asking the heap once the frames before made room enough.
    std::vector<std::vector<RenderItem>> spareItems_;
    std::vector<SortKey> keys_;
    std::vector<RenderItem> sorted_;
    RenderItem sceneItem_;
    uint8_t layerClosed_ = 1;
};
