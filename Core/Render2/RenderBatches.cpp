#include "Core/Render2/RenderBatches.h"

#include <algorithm>

RenderBatches::RenderBatches()
    : kindOrder_{{RenderClass::kLayer, 4}, {RenderClass::kCamera, 3}, {RenderClass::kLight, 2}, {RenderClass::kModel, 1}}
{
}

int32_t RenderBatches::KindOrder(uint32_t classCode)
{
    return kindOrder_[classCode];
}

LayerEntry& RenderBatches::OpenEntryIfClosed()
{
    if (layerClosed_ != 0) {
        entries_.emplace_back();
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
            entries_.emplace_back();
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
    std::stable_sort(entries_.begin(), entries_.end(), [](const LayerEntry& a, const LayerEntry& b) {
        return a.layerItem.drawOrder < b.layerItem.drawOrder;
    });
}

bool RenderBatches::ItemLess(const RenderItem& a, const RenderItem& b, const Vector3& camera)
{
    if (a.drawOrder != b.drawOrder)
        return a.drawOrder < b.drawOrder;
    const uint32_t codeA = a.ClassCode();
    const int32_t kindA = KindOrder(codeA);
    const int32_t kindB = KindOrder(b.ClassCode());
    if (kindA != kindB)
        return kindA > kindB;
    if (codeA != RenderClass::kModel)
        return false;
    if (a.transparent != b.transparent)
        return b.transparent != 0;
    const float distanceA = camera.DistanceSquared(a.position);
    const float distanceB = camera.DistanceSquared(b.position);
    return a.transparent ? distanceA > distanceB : distanceA < distanceB;
}

void RenderBatches::SortItems(LayerEntry& entry)
{
    const Matrix4x4& view = entry.cameraItem.worldTransform;
    const Vector3 camera(view.Get(3, 0), view.Get(3, 1), view.Get(3, 2));
    std::stable_sort(entry.items.begin(), entry.items.end(),
                     [&](const RenderItem& a, const RenderItem& b) { return ItemLess(a, b, camera); });
}

void RenderBatches::Empty()
{
    entries_.clear();
    // The scene's render object may be gone by the next pass (an unloaded
    // presentation tells the render context nothing): only a scene walked
    // in the frame is cleared with its colour.
    sceneItem_ = RenderItem();
    layerClosed_ = 1;
}
