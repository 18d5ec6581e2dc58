#include "Core/Render2/RenderBatches.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <cmath>
#include <limits>

RenderBatches::RenderBatches()
    : kindOrder_{{RenderClass::kLayer, 4}, {RenderClass::kCamera, 3}, {RenderClass::kLight, 2}, {RenderClass::kModel, 1}}
{
}

int32_t RenderBatches::KindOrder(uint32_t classCode)
{
    for (const auto& [code, order] : kindOrder_)
        if (code == classCode)
            return order;
    kindOrder_.emplace_back(classCode, 0);
    return 0;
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

RenderBatches::SortKey RenderBatches::KeyOf(const RenderItem& item, int32_t kind, const Vector3& camera,
                                            uint32_t index)
{
    // A signed value as an unsigned one of the same order.
    const auto biased = [](int32_t value) { return static_cast<uint32_t>(value) ^ 0x80000000u; };
    SortKey key{(uint64_t{biased(item.drawOrder)} << 32) | (0xFFFFFFFFu - biased(kind)), 0, index};
    if (item.ClassCode() == RenderClass::kModel) {
        float distance = camera.DistanceSquared(item.position);
        // A position that is not a number counts as farthest, so that the
        // keys stay totally ordered.
        if (std::isnan(distance))
            distance = std::numeric_limits<float>::infinity();
        // A sum of squares: zero or more, so its bits order as its values.
        const uint32_t bits = std::bit_cast<uint32_t>(distance + 0.0f);
        key.depth = item.transparent != 0 ? (uint64_t{1} << 32) | (0xFFFFFFFFu - bits) : bits;
    }
    return key;
}

bool RenderBatches::KeyLess(const SortKey& a, const SortKey& b)
{
    if (a.order != b.order)
        return a.order < b.order;
    if (a.depth != b.depth)
        return a.depth < b.depth;
    return a.index < b.index;
}

bool RenderBatches::LastOrderHolds(size_t entry) const
{
    if (entry >= lastOrders_.size() || lastOrders_[entry].size() != keys_.size())
        return false;
    const std::vector<uint32_t>& order = lastOrders_[entry];
    for (size_t n = 1; n < order.size(); ++n)
        if (!KeyLess(keys_[order[n - 1]], keys_[order[n]]))
            return false;
    return true;
}

void RenderBatches::SortItems(LayerEntry& entry)
{
    const Matrix4x4& view = entry.cameraItem.worldTransform;
    const Vector3 camera(view.Get(3, 0), view.Get(3, 1), view.Get(3, 2));
    std::vector<RenderItem>& items = entry.items;
    // Each item's key is worked out once, in filing order.
    keys_.clear();
    uint32_t lastCode = 0;
    int32_t lastKind = KindOrder(lastCode);
    for (size_t index = 0; index < items.size(); ++index) {
        const RenderItem& item = items[index];
        const uint32_t code = item.ClassCode();
        if (code != lastCode) {
            lastCode = code;
            lastKind = KindOrder(code);
        }
        keys_.push_back(KeyOf(item, lastKind, camera, static_cast<uint32_t>(index)));
    }
    // The entries are sorted in drawing order; one met elsewhere keeps no
    // order from frame to frame.
    const auto* first = entries_.data();
    const bool listed = std::less_equal<>()(first, &entry) && std::less<>()(&entry, first + entries_.size());
    const size_t at = listed ? static_cast<size_t>(&entry - first) : 0;
    if (listed && at >= lastOrders_.size())
        lastOrders_.resize(at + 1);
    // Keys are all different, so the order that sorts them is the only one:
    // last frame's, when it still sorts them, is what a sort would give.
    sorted_.clear();
    if (listed && LastOrderHolds(at)) {
        for (const uint32_t index : lastOrders_[at])
            sorted_.push_back(items[index]);
    } else {
        std::sort(keys_.begin(), keys_.end(), KeyLess);
        for (const SortKey& key : keys_)
            sorted_.push_back(items[key.index]);
        if (listed) {
            std::vector<uint32_t>& order = lastOrders_[at];
            order.clear();
            for (const SortKey& key : keys_)
                order.push_back(key.index);
        }
    }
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
