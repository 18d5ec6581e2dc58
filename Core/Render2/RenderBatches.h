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
    LayerEntry& OpenEntryIfClosed();
    bool ItemLess(const RenderItem& a, const RenderItem& b, const Vector3& camera);

    std::map<uint32_t, int32_t> kindOrder_;
    std::vector<LayerEntry> entries_;
    RenderItem sceneItem_;
    uint8_t layerClosed_ = 1;
};
