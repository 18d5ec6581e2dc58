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
    // The same as filing RenderItem(object, traversal), the
    // item made where it is kept.
    void File(RenderObject* object, const RenderTraversal& traversal);
    // Stable, by the draw order of each entry's layer item.
    void SortLayers();
    // The entry's items in drawing order, as indices into its items, which
    // stay in filing order: stable, by the item order above, from the
    // entry's camera position. Valid until the next call that orders or
    // empties.
    const std::vector<uint32_t>& DrawingOrder(LayerEntry& entry);
    // The frame is over: entries and the scene item go.
    void Empty();

    // Unknown codes enter the table with 0.
    int32_t KindOrder(uint32_t classCode);

    std::vector<LayerEntry>& Entries() { return entries_; }
    const RenderItem& SceneItem() const { return sceneItem_; }
    bool IsLayerClosed() const { return layerClosed_ != 0; }

private:
    // What an item's place in its layer depends on, filed beside it so
    // that the order is worked out without reading the item or its object
    // again: draw order and kind packed as in the key below, the position,
    // and whether it is an opaque (1) or transparent (2) model.
    struct OrderFacts {
        uint64_t order;
        float x, y, z;
        uint8_t model;
    };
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
    void FileFacts(const RenderItem& item, uint32_t classCode, std::vector<OrderFacts>& facts);
    static SortKey KeyOf(const OrderFacts& facts, const Vector3& camera, uint32_t index);
    static bool KeyLess(const SortKey& a, const SortKey& b)
    {
        if (a.order != b.order)
            return a.order < b.order;
        if (a.depth != b.depth)
            return a.depth < b.depth;
        return a.index < b.index;
    }
    // The facts filed with the entry at `at`, or for an entry filed some
    // other way, worked out from its items now.
    const std::vector<OrderFacts>& FactsFor(const LayerEntry& entry, size_t at);
    // Whether last frame's order of the entry still sorts this frame's
    // keys (the same items seen from the same place mostly keep it).
    static bool FollowsLastOrder(const std::vector<uint32_t>& order, const std::vector<OrderFacts>& facts,
                                 const Vector3& camera);
    static constexpr size_t kUnlisted = ~size_t{0};
    // The entry's index in entries_, or kUnlisted.
    size_t ListedAt(const LayerEntry& entry) const;

    LayerEntry& OpenEntryIfClosed();
    LayerEntry& AppendEntry();

    // Few codes: a short list read front to back beats a tree.
    std::vector<std::pair<uint32_t, int32_t>> kindOrder_;
    uint32_t lastKindCode_ = RenderClass::kModel;
    int32_t lastKind_ = 0;
    std::vector<LayerEntry> entries_;
    // Per entry (in filing order until the layers are sorted), the facts of
    // its items in filing order; kept with their storage from frame to
    // frame, as are the spare item lists, so that a frame files and sorts
    // its items without asking the heap once the frames before made room.
    std::vector<std::vector<OrderFacts>> facts_;
    // The entry the walk files into: the last one appended.
    size_t lastEntry_ = 0;
    std::vector<std::vector<RenderItem>> spareItems_;
    std::vector<OrderFacts> unfiledFacts_;
    std::vector<SortKey> keys_;
    // Per entry (in drawing order), the filing indices in the order the
    // last sort gave them.
    std::vector<std::vector<uint32_t>> lastOrders_;
    std::vector<uint32_t> unlistedOrder_;
    RenderItem sceneItem_;
    uint8_t layerClosed_ = 1;
};
