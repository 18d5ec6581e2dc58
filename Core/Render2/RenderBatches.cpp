#include "Core/Render2/RenderBatches.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <cmath>
#include <limits>

RenderBatches::RenderBatches()
    : kindOrder_{{RenderClass::kLayer, 4}, {RenderClass::kCamera, 3}, {RenderClass::kLight, 2}, {RenderClass::kModel, 1}}
{
    lastKind_ = KindOrder(lastKindCode_);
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
    if (facts_.size() < entries_.size())
        facts_.emplace_back();
    lastEntry_ = entries_.size() - 1;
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
    const uint32_t code = item.ClassCode();
    switch (code) {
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
        FileFacts(item, code, facts_[lastEntry_]);
        break;
    }
}

void RenderBatches::File(RenderObject* object, const RenderTraversal& traversal)
{
    const uint32_t code = object ? object->GetClassCode() : 0;
    if (code == RenderClass::kCamera || code == RenderClass::kLayer || code == RenderClass::kScene) {
        File(RenderItem(object, traversal));
        return;
    }
    const RenderItem& item = OpenEntryIfClosed().items.emplace_back(object, traversal);
    FileFacts(item, code, facts_[lastEntry_]);
}

void RenderBatches::SortLayers()
{
    const auto byDrawOrder = [](const LayerEntry& a, const LayerEntry& b) {
        return a.layerItem.drawOrder < b.layerItem.drawOrder;
    };
    // The walk usually files the layers in order already; the stable sort
    // would ask the heap for its buffer every frame all the same.
    if (std::is_sorted(entries_.begin(), entries_.end(), byDrawOrder))
        return;
    std::stable_sort(entries_.begin(), entries_.end(), byDrawOrder);
    // The facts stay where their entries were filed: moved entries work
    // theirs out again from their items.
    for (std::vector<OrderFacts>& facts : facts_)
        facts.clear();
}

inline void RenderBatches::FileFacts(const RenderItem& item, uint32_t classCode, std::vector<OrderFacts>& facts)
{
    // A signed value as an unsigned one of the same order.
    const auto biased = [](int32_t value) { return static_cast<uint32_t>(value) ^ 0x80000000u; };
    // Written in place: a copy of it would be read back before its parts
    // are all stored.
    // Items come in runs of one kind: the last kind looked up mostly serves.
    if (classCode != lastKindCode_) {
        lastKind_ = KindOrder(classCode);
        lastKindCode_ = classCode;
    }
    OrderFacts& filed = facts.emplace_back();
    filed.order = (uint64_t{biased(item.drawOrder)} << 32) | (0xFFFFFFFFu - biased(lastKind_));
    filed.x = item.position.X();
    filed.y = item.position.Y();
    filed.z = item.position.Z();
    filed.model = classCode != RenderClass::kModel ? 0 : item.transparent != 0 ? 2 : 1;
}

inline RenderBatches::SortKey RenderBatches::KeyOf(const OrderFacts& facts, const Vector3& camera, uint32_t index)
{
    SortKey key{facts.order, 0, index};
    if (facts.model != 0) {
        // Vector3::DistanceSquared's sum, term for term.
        const float dx = camera.X() - facts.x;
        const float dy = camera.Y() - facts.y;
        const float dz = camera.Z() - facts.z;
        float distance = dx * dx + dy * dy + dz * dz;
        // A position that is not a number counts as farthest, so that the
        // keys stay totally ordered.
        if (std::isnan(distance))
            distance = std::numeric_limits<float>::infinity();
        // A sum of squares: zero or more, so its bits order as its values.
        const uint32_t bits = std::bit_cast<uint32_t>(distance + 0.0f);
        key.depth = facts.model == 2 ? (uint64_t{1} << 32) | (0xFFFFFFFFu - bits) : bits;
    }
    return key;
}

const std::vector<RenderBatches::OrderFacts>& RenderBatches::FactsFor(const LayerEntry& entry, size_t at)
{
    const std::vector<RenderItem>& items = entry.items;
    if (at < facts_.size() && facts_[at].size() == items.size())
        return facts_[at];
    unfiledFacts_.clear();
    for (const RenderItem& item : items)
        FileFacts(item, item.ClassCode(), unfiledFacts_);
    return unfiledFacts_;
}

bool RenderBatches::FollowsLastOrder(const std::vector<uint32_t>& order, const std::vector<OrderFacts>& facts,
                                     const Vector3& camera)
{
    if (order.size() != facts.size())
        return false;
    // The facts are read out of filing order: asked for a few ahead.
    constexpr size_t kAhead = 8;
    SortKey last{};
    for (size_t n = 0; n < order.size(); ++n) {
        if (n + kAhead < order.size())
            __builtin_prefetch(&facts[order[n + kAhead]]);
        const uint32_t index = order[n];
        const SortKey key = KeyOf(facts[index], camera, index);
        if (n > 0 && !KeyLess(last, key))
            return false;
        last = key;
    }
    return true;
}

size_t RenderBatches::ListedAt(const LayerEntry& entry) const
{
    const auto* first = entries_.data();
    const bool listed = std::less_equal<>()(first, &entry) && std::less<>()(&entry, first + entries_.size());
    return listed ? static_cast<size_t>(&entry - first) : kUnlisted;
}

const std::vector<uint32_t>& RenderBatches::DrawingOrder(LayerEntry& entry)
{
    const Matrix4x4& view = entry.cameraItem.worldTransform;
    const Vector3 camera(view.Get(3, 0), view.Get(3, 1), view.Get(3, 2));
    // The entries are sorted in drawing order; one met elsewhere keeps no
    // order from frame to frame.
    const size_t at = ListedAt(entry);
    if (at != kUnlisted && at >= lastOrders_.size())
        lastOrders_.resize(at + 1);
    std::vector<uint32_t>& order = at != kUnlisted ? lastOrders_[at] : unlistedOrder_;
    const std::vector<OrderFacts>& facts = FactsFor(entry, at);
    // Keys are all different, so the order that sorts them is the only one:
    // last frame's, when it still sorts them, is what a sort would give.
    if (at != kUnlisted && FollowsLastOrder(order, facts, camera))
        return order;
    // Each item's key is worked out once, in filing order.
    keys_.clear();
    for (size_t index = 0; index < facts.size(); ++index)
        keys_.push_back(KeyOf(facts[index], camera, static_cast<uint32_t>(index)));
    std::sort(keys_.begin(), keys_.end(), KeyLess);
    order.clear();
    for (const SortKey& key : keys_)
        order.push_back(key.index);
    return order;
}

void RenderBatches::Empty()
{
    for (size_t at = 0; at < entries_.size(); ++at)
        facts_[at].clear();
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
