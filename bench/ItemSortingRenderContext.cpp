#include "bench/ItemSortingRenderContext.h"

#include <bit>

void ItemSortingRenderContext::AddRenderItems(RenderObject* object, RenderTraversal* traversal)
{
    if (object && traversal)
        batches_.File(object, *traversal);
}

void ItemSortingRenderContext::Render()
{
    batches_.SortLayers();
    int64_t items = 0;
    for (LayerEntry& entry : batches_.Entries()) {
        // What the GL pass reads of each item before it draws: the ends of
        // its transform, its transparency and its object, in drawing order.
        for (const uint32_t index : batches_.DrawingOrder(entry)) {
            const RenderItem& item = entry.items[index];
            readBack_ ^= std::bit_cast<uint32_t>(item.worldTransform.Get(0, 0)) ^
                         std::bit_cast<uint32_t>(item.worldTransform.Get(3, 3)) ^ item.transparent ^
                         static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item.object));
        }
        items += static_cast<int64_t>(entry.items.size());
    }
    itemsOfLastPass_ = items;
    batches_.Empty();
}
