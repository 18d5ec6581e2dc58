#include "bench/ItemSortingRenderContext.h"

void ItemSortingRenderContext::AddRenderItems(RenderObject* object, RenderTraversal* traversal)
{
    if (object && traversal)
        batches_.File(RenderItem::FromTraversal(object, *traversal));
}

void ItemSortingRenderContext::Render()
{
    batches_.SortLayers();
    int64_t items = 0;
    for (LayerEntry& entry : batches_.Entries()) {
        batches_.SortItems(entry);
        items += static_cast<int64_t>(entry.items.size());
    }
    itemsOfLastPass_ = items;
    batches_.Empty();
}
