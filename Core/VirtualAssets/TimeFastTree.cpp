#include "Core/VirtualAssets/TimeFastTree.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Utility/Prefetch.h"
#include "Core/VirtualAssets/TimeNodeEnds.h"
#include "Core/VirtualAssets/TreeShapeVersion.h"
#include "Core/VirtualAssets/VTimeAspect.h"

namespace {
// How many slots ahead the loop asks for the nodes it will reach.
constexpr size_t kReadAhead = 8;

VTimeAspect* TimeChildAt(const VTimeAspect& node, int32_t index)
{
    FastTreeNode* at = node.GetChild(index);
    return at ? at->AsTimeAspect() : nullptr;
}
} // namespace

bool TimeFastTree::Update(int32_t frameTime, std::vector<VTimeAspect*>& collected)
{
    auto* root = dynamic_cast<VTimeAspect*>(Root());
    if (!root)
        ThrowQVException(u"Core\\VirtualAssets\\TimeFastTree", __LINE__, E_FAIL);
    const int32_t rootTime = root->OwnFrameTime(frameTime);
    if (!flattened_ || flattenedRoot_ != root || flattenedVersion_ != TreeShapeVersion::Current())
        Flatten(root);
    const uint64_t version = flattenedVersion_;
    const uint64_t ends = TimeNodeEnds::Current();
    childTimes_.resize(slots_.size());
    bool rootVisit = false;
    for (size_t at = 0; at < slots_.size();) {
        if (at + kReadAhead < slots_.size() && !table_.Has(at + kReadAhead, TimeSlotTable::kPlain)) {
            const Slot& ahead = slots_[at + kReadAhead];
            // A step the row cannot answer: the node and, past it, what its
            // step follows to the component.
            PrefetchLines<3>(ahead.node);
            PrefetchLines<4>(ahead.peer);
        }
        TimeSlotTable::Row& row = table_.At(at);
        const int32_t parentTime = row.parent < 0 ? rootTime : childTimes_[static_cast<size_t>(row.parent)];
        if (StepFromRow(row, parentTime, at, collected)) {
            // Nothing outside the table was called: the shape is as it was.
            rootVisit = rootVisit || at == 0;
            ++at;
            continue;
        }
        const Slot& slot = slots_[at];
        const bool visit = Step(frameTime, parentTime, *slot.node, childTimes_[at], collected);
        if (at == 0)
            rootVisit = visit;
        if (TreeShapeVersion::Current() != version) {
            // The slot and its ancestors are read from the copy: only while
            // none of them can have gone. Otherwise the rest of the tree
            // takes its time at the next frame.
            if (TimeNodeEnds::Current() == ends)
                ContinueLive(frameTime, at, visit, collected);
            break;
        }
        at = visit ? at + 1 : static_cast<size_t>(slot.end);
    }
    return rootVisit;
}

bool TimeFastTree::Step(int32_t frameTime, int32_t parentTime, VTimeAspect& node, int32_t& childTime,
                        std::vector<VTimeAspect*>& collected)
{
    return node.StepFrame(frameTime, parentTime, childTime, collect_, collected);
}

inline bool TimeFastTree::StepFromRow(TimeSlotTable::Row& row, int32_t parentTime, size_t at,
                                      std::vector<VTimeAspect*>& collected)
{
    // The node's StepAs answered by its row: IsActiveAt with no change of
    // the flag, no own time base, SetParentTime, WantsFrameCallback. A
    // change of the flag is an activation, which the node takes itself.
    if ((row.flags & (TimeSlotTable::kPlain | TimeSlotTable::kOwnTimeBase)) != TimeSlotTable::kPlain)
        return false;
    const int64_t offset = int64_t{parentTime} - row.start;
    const bool inside = offset >= 0 && offset <= row.duration;
    if (inside != ((row.flags & TimeSlotTable::kActive) != 0))
        return false;
    childTimes_[at] = parentTime;
    row.clock = parentTime;
    constexpr uint8_t kDriven = TimeSlotTable::kComponentTimeBound | TimeSlotTable::kComponentTimeDriven;
    if (row.flags & TimeSlotTable::kComponentTimeBound) {
        row.componentTime = parentTime;
        if (collect_ && (row.flags & kDriven) == kDriven)
            collected.push_back(slots_[at].node);
    }
    return true;
}

bool TimeFastTree::Propagate(int32_t frameTime, int32_t parentTime, VTimeAspect* node,
                             std::vector<VTimeAspect*>& collected)
{
    int32_t localTime = parentTime;
    bool visit = Step(frameTime, parentTime, *node, localTime, collected);
    if (visit) {
        for (int32_t i = 0; i < node->GetChildCount(); ++i) {
            if (VTimeAspect* child = TimeChildAt(*node, i))
                visit = Propagate(frameTime, localTime, child, collected) || visit;
        }
    }
    return visit;
}

void TimeFastTree::ContinueLive(int32_t frameTime, size_t at, bool visit, std::vector<VTimeAspect*>& collected)
{
    // The slot's children, then each ancestor's children after the one the
    // loop was in: what the recursive walk would still do from here.
    const Slot& current = slots_[at];
    if (visit) {
        for (int32_t i = 0; i < current.node->GetChildCount(); ++i) {
            if (VTimeAspect* child = TimeChildAt(*current.node, i))
                Propagate(frameTime, childTimes_[at], child, collected);
        }
    }
    for (size_t inner = at; slots_[inner].parent >= 0;) {
        const auto outer = static_cast<size_t>(slots_[inner].parent);
        VTimeAspect& parent = *slots_[outer].node;
        for (int32_t i = slots_[inner].childIndex + 1; i < parent.GetChildCount(); ++i) {
            if (VTimeAspect* child = TimeChildAt(parent, i))
                Propagate(frameTime, childTimes_[outer], child, collected);
        }
        inner = outer;
    }
}

void TimeFastTree::Flatten(VTimeAspect* root)
{
    flattenedVersion_ = TreeShapeVersion::Current();
    flattenedRoot_ = root;
    // Set at the end: a copy left half made is made again.
    flattened_ = false;
    slots_.clear();
    // The nodes take their values back before the new order takes them.
    table_.Clear();
    slots_.push_back({root, -1, 0, 0, root->FramePeer()});
    table_.Append(*root, -1);
    // Pre-order with an explicit stack of (slot, next child index).
    std::vector<std::pair<int32_t, int32_t>> open{{0, 0}};
    while (!open.empty()) {
        auto& [slot, next] = open.back();
        VTimeAspect& node = *slots_[static_cast<size_t>(slot)].node;
        VTimeAspect* child = nullptr;
        int32_t index = next;
        while (!child && index < node.GetChildCount())
            child = TimeChildAt(node, index++);
        next = index;
        if (!child) {
            slots_[static_cast<size_t>(slot)].end = static_cast<int32_t>(slots_.size());
            open.pop_back();
            continue;
        }
        const auto childSlot = static_cast<int32_t>(slots_.size());
        slots_.push_back({child, slot, 0, index - 1, child->FramePeer()});
        table_.Append(*child, slot);
        open.emplace_back(childSlot, 0);
    }
    flattened_ = true;
}
