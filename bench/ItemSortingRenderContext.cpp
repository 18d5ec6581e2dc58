#include "bench/ItemSortingRenderContext.h"

#include "Core/Utility/Prefetch.h"

#include <bit>

namespace {

constexpr size_t kReadAhead = 8;

}  // namespace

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
        // Asked for ahead, as the GL pass does.
        const std::vector<uint32_t>& order = batches_.DrawingOrder(entry);
        for (size_t n = 0; n < order.size(); ++n) {
            if (n + kReadAhead < order.size())
                PrefetchLines<2>(&entry.items[order[n + kReadAhead]]);
            const RenderItem& item = entry.items[order[n]];
            readBack_ ^= std::bit_cast<uint32_t>(item.worldTransform.Get(0, 0)) ^
                         std::bit_cast<uint32_t>(item.worldTransform.Get(3, 3)) ^ item.transparent ^
                         static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item.object));
        }
        items += static_cast<int64_t>(entry.items.size());
    }
    itemsOfLastPass_ = items;
    batches_.Empty();
}
