#include "Core/VirtualAssets/TimeFastTree.h"
#include "Core/VirtualAssets/VTimeAspect.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {
struct Visit {
    int32_t id;
    int32_t parentTime;
    bool operator==(const Visit&) const = default;
};

// A time node that logs each frame step and may change the tree from inside
// it, as an activation that attaches components does.
class ScriptedNode : public VTimeAspect {
public:
    ScriptedNode(int32_t id, std::vector<Visit>& log) : id_(id), log_(log) {}
    int32_t Id() const { return id_; }
    int32_t GetSortKey() const override { return sortKey; }
    void LinkTimeSubtree(VTimeAspect* child) override { AttachTimeChild(child); }
    void OnFrame() override {}
    void SetParentTime(int32_t time) override
    {
        SetClockNow(time);
        log_.push_back({id_, time});
        if (onStep) {
            auto step = std::move(onStep);
            onStep = nullptr;
            step();
        }
    }
    bool WantsFrameCallback() const override { return id_ % 3 == 0; }
    void DispatchEvent(CEvent*) override {}

    int32_t sortKey = 0;
    std::function<void()> onStep;

private:
    int32_t id_;
    std::vector<Visit>& log_;
};

// One tree of numbered nodes; twins are built alike and changed alike.
class Forest {
public:
    explicit Forest(int32_t count)
    {
        for (int32_t id = 0; id < count; ++id)
            nodes_.push_back(std::make_unique<ScriptedNode>(id, log));
        // Node 0 is the root, with a running time base; each node hangs under
        // an earlier one, some with a window or a time base of their own.
        nodes_[0]->SetHasOwnTimeBase(true);
        nodes_[0]->SetJumpTime(0x7FFFFFFF);
        nodes_[0]->PlaySelf();
        for (int32_t id = 1; id < count - 4; ++id) {
            At((id * 7 + 3) % id)->AttachTimeChild(At(id));
            if (id % 5 == 0)
                At(id)->SetStart(40);
            if (id % 11 == 0) {
                At(id)->SetHasOwnTimeBase(true);
                At(id)->SetJumpTime(0x7FFFFFFF);
                At(id)->PlaySelf();
            }
        }
    }

    ScriptedNode* At(int32_t id) { return nodes_[static_cast<size_t>(id)].get(); }

    std::vector<Visit> log;

private:
    std::vector<std::unique_ptr<ScriptedNode>> nodes_;
};

std::vector<int32_t> Ids(const std::vector<VTimeAspect*>& nodes)
{
    std::vector<int32_t> ids;
    for (VTimeAspect* node : nodes)
        ids.push_back(static_cast<ScriptedNode*>(node)->Id());
    return ids;
}

// The nodes below `root` in pre-order, read from the child lists.
std::vector<VTimeAspect*> PreOrder(VTimeAspect* root)
{
    std::vector<VTimeAspect*> order{root};
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
        for (VTimeAspect* node : PreOrder(root->GetChild(i)->AsTimeAspect()))
            order.push_back(node);
    return order;
}

// The same changes, made to either twin from inside a node's step.
void ScheduleChanges(Forest& forest, int32_t count)
{
    ScriptedNode* spare = forest.At(count - 1);
    ScriptedNode* spareChild = forest.At(count - 2);
    spare->AttachTimeChild(spareChild);
    // Early in the walk: a new subtree under a node the walk has yet to reach
    // and one under a node it has passed; a later node leaves.
    forest.At(2)->onStep = [&forest, spare, count] {
        forest.At(count - 6)->AttachTimeChild(spare);
        forest.At(1)->AttachTimeChild(forest.At(count - 3));
        forest.At(count - 7)->GetFirstTimeParent()->DetachTimeChild(forest.At(count - 7));
    };
    // A node raises its rank among its siblings.
    forest.At(9)->onStep = [&forest] {
        forest.At(12)->sortKey = 5;
        forest.At(12)->GetFirstTimeParent()->SortChildren();
    };
}
} // namespace

TEST(TimeFastTreeOrderTest, ChangesDuringAndBetweenFramesWalkAsTheChildLists)
{
    constexpr int32_t kCount = 40;
    Forest flat(kCount);
    Forest live(kCount);
    TimeFastTree flatTree;
    flatTree.SetRoot(flat.At(0));
    flatTree.SetCollectCallbacks(true);
    TimeFastTree liveTree;
    liveTree.SetCollectCallbacks(true);

    // Frames: the first flattens, the second changes the trees in the walk,
    // the third flattens again, the fourth reuses the copy.
    for (int32_t frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        if (frame == 1) {
            ScheduleChanges(flat, kCount);
            ScheduleChanges(live, kCount);
        }
        const int32_t frameTime = 16 + frame * 16;
        flat.log.clear();
        live.log.clear();
        std::vector<VTimeAspect*> flatCollected;
        std::vector<VTimeAspect*> liveCollected;
        flatTree.Update(frameTime, flatCollected);
        const int32_t rootTime = live.At(0)->ComputeLocalTime(frameTime);
        liveTree.Propagate(frameTime, rootTime, live.At(0), liveCollected);

        EXPECT_EQ(flat.log, live.log);
        EXPECT_EQ(Ids(flatCollected), Ids(liveCollected));
        for (int32_t id = 0; id < kCount; ++id)
            EXPECT_EQ(flat.At(id)->GetFlag(), live.At(id)->GetFlag()) << id;
        if (frame != 1) {
            std::vector<VTimeAspect*> slots;
            for (const TimeFastTree::Slot& slot : flatTree.Slots())
                slots.push_back(slot.node);
            EXPECT_EQ(Ids(slots), Ids(PreOrder(flat.At(0))));
        }
    }
}
