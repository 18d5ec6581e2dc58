#include "Core/Render2/RenderBatches.h"

#include <algorithm>
#include <cmath>
#include <limits>

RenderBatches::RenderBatches()
    : kindOrder_{{RenderClass::kLayer, 4}, {RenderClass::kCamera, 3}, {RenderClass::kLight, 2}, {RenderClass::kModel, 1}}
{
}

int32_t RenderBatches::KindOrder(uint32_t classCode)
{
    return kindOrder_[classCode];
}

LayerEntry& RenderBatches::AppendEntry()
{
    LayerEntry& entry = entries_.emplace_back();
    if (!spareItems_.empty()) {
        entry.items.swap(spareItems_.back());
        spareItems_.pop_back();
    }
    return entry;
}

LayerEntry& RenderBatches::OpenEntryIfClosed()
{
    if (layerClosed_ != 0) {
        AppendEntry();
        layerClosed_ = 0;
    }
    return entries_.back();
}

void RenderBatches::File(const RenderItem& item)
{
    switch (item.ClassCode()) {
    case RenderClass::kCamera:
        OpenEntryIfClosed().cameraItem = item;
        break;
    case RenderClass::kLayer:
        if (layerClosed_ == 1 || entries_.empty())
            AppendEntry();
        entries_.back().layerItem = item;
        layerClosed_ = 1;
        break;
    case RenderClass::kScene:
        sceneItem_ = item;
        break;
    default:
        OpenEntryIfClosed().items.push_back(item);
        break;
    }
}

void RenderBatches::SortLayers()
{
    const auto byDrawOrder = [](const LayerEntry& a, const LayerEntry& b) {
        return a.layerItem.drawOrder < b.layerItem.drawOrder;
    };
    // The walk usually files the layers in order already; the stable sort
    // would ask the heap for its buffer every frame all the same.
    if (!std::is_sorted(entries_.begin(), entries_.end(), byDrawOrder))
        std::stable_sort(entries_.begin(), entries_.end(), byDrawOrder);
}

bool RenderBatches::KeyLess(const SortKey& a, const SortKey& b)
{
    if (a.drawOrder != b.drawOrder)
        return a.drawOrder < b.drawOrder;
    if (a.kind != b.kind)
        return a.kind > b.kind;
    if (a.isModel) {
        if (a.transparent != b.transparent)
            return b.transparent;
        if (a.transparent ? a.distance > b.distance : a.distance < b.distance)
            return true;
        if (a.transparent ? b.distance > a.distance : b.distance < a.distance)
            return false;
    }
    return a.index < b.index;
}

void RenderBatches::SortItems(LayerEntry& entry)
{
    const Matrix4x4& view = entry.cameraItem.worldTransform;
    const Vector3 camera(view.Get(3, 0), view.Get(3, 1), view.Get(3, 2));
    std::vector<RenderItem>& items = entry.items;
    // Each item's key is worked out once; the index breaks ties, which
    // makes the sort stable without a merge buffer.
    keys_.clear();
    for (size_t index = 0; index < items.size(); ++index) {
        const RenderItem& item = items[index];
        const uint32_t code = item.ClassCode();
        float distance = camera.DistanceSquared(item.position);
        // A position that is not a number counts as farthest, so that the
        // keys stay totally ordered.
        if (std::isnan(distance))
            distance = std::numeric_limits<float>::infinity();
        keys_.push_back(SortKey{item.drawOrder, KindOrder(code), code == RenderClass::kModel, item.transparent != 0,
                                distance, static_cast<uint32_t>(index)});
    }
    std::sort(keys_.begin(), keys_.end(), KeyLess);
    sorted_.clear();
    for (const SortKey& key : keys_)
        sorted_.push_back(items[key.index]);
    items.swap(sorted_);
}

void RenderBatches::Empty()
{
    for (LayerEntry& entry : entries_) {
        entry.items.clear();
        spareItems_.push_back(std::move(entry.items));
    }
    entries_.clear();
    // The scene's render object may be gone by the next pass (an unloaded
    // presentation tells the render context nothing): only a scene walked
    // in the frame is cleared with its colour.
    sceneItem_ = RenderItem();
    layerClosed_ = 1;
}
