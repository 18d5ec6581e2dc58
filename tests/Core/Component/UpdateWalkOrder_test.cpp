#include "Core/Component/FrameContext.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/TestComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {
struct Step {
    int32_t id;
    bool finished;
    bool operator==(const Step&) const = default;
};

// A component that logs where the walk enters and finishes it, and may
// change the tree from inside its update, as a script's handler does.
class WalkedAsset : public TestAsset {
public:
    WalkedAsset(uint32_t typeCode, int32_t id, std::vector<Step>& log) : TestAsset(typeCode), id_(id), log_(log) {}
    bool Update(FrameContext& frame) override
    {
        log_.push_back({id_, false});
        if (onUpdate) {
            auto change = std::move(onUpdate);
            onUpdate = nullptr;
            change();
        }
        return TestAsset::Update(frame);
    }
    void FinishUpdate(FrameContext& frame) override
    {
        log_.push_back({id_, true});
        if (onFinish) {
            auto change = std::move(onFinish);
            onFinish = nullptr;
            change();
        }
        TestAsset::FinishUpdate(frame);
    }

    std::function<void()> onUpdate;
    std::function<void()> onFinish;

private:
    int32_t id_;
    std::vector<Step>& log_;
};

// Groups, each under an earlier one; twins are built alike and changed
// alike.
class Stage {
public:
    static constexpr int32_t kCount = 40;
    static constexpr int32_t kSpares = 4;

    Stage()
    {
        for (int32_t id = 0; id < kCount; ++id) {
            components_.push_back(std::make_unique<WalkedAsset>(kTypeGroup, id, log));
            components_.back()->Initialize(kTestPlayerId, kTestPresentationId);
        }
        for (int32_t id = 1; id < kCount - kSpares; ++id) {
            const int32_t parent = (id * 7 + 3) % id;
            At(id)->SetPriority(id % 3);
            At(parent)->AddChild(At(id));
        }
    }
    ~Stage()
    {
        for (auto& component : components_)
            if (component)
                component->RemoveAllChildren(false);
    }

    WalkedAsset* At(int32_t id) { return components_[static_cast<size_t>(id)].get(); }
    // Unlinks the component from its parent and children and deletes it.
    void Destroy(int32_t id)
    {
        WalkedAsset* gone = At(id);
        gone->RemoveAllChildren(false);
        if (CAsset* parent = gone->GetParent())
            parent->RemoveChild(gone);
        components_[static_cast<size_t>(id)].reset();
    }

    // Changes made from inside the walk: subtrees attached ahead of it and
    // behind it, a later component detached, a sibling moved up by its
    // Priority, a later group made inactive, and one more attached as a
    // component finishes.
    void ScheduleChanges()
    {
        At(kCount - 1)->AddChild(At(kCount - 2));
        At(5)->onUpdate = [this] {
            At(30)->AddChild(At(kCount - 1));
            At(1)->AddChild(At(kCount - 3));
            At(26)->GetParent()->RemoveChild(At(26));
        };
        At(9)->onUpdate = [this] {
            At(14)->SetPriority(7);
            At(21)->SetActive(false);
        };
        At(17)->onFinish = [this] { At(2)->AddChild(At(kCount - 4)); };
    }

    std::vector<Step> log;

private:
    std::vector<std::unique_ptr<WalkedAsset>> components_;
};

// The components below `root` in the order the walk enters them, read from
// the child lists.
void PreOrder(CAsset* root, std::vector<const CAsset*>& order)
{
    order.push_back(root);
    for (int32_t n = 0; root->GetChildTypeAt(n) != 0; ++n) {
        const uint32_t key = root->GetChildTypeAt(n);
        for (int32_t i = 0; i < root->GetChildCount(key); ++i)
            PreOrder(root->GetChildAt(key, i), order);
    }
}
} // namespace

TEST(UpdateWalkOrder, ChangesDuringAndBetweenFramesWalkAsTheChildLists)
{
    Stage flat;
    Stage live;
    FrameContext flatFrame;
    FrameContext liveFrame;
    // A walk started inside another goes through the live lists.
    liveFrame.walkOrder.SetInUse(true);

    // Frames: the first flattens, the second changes the tree in the walk,
    // the third flattens again, the fourth reuses the copy.
    for (int32_t frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        if (frame == 1) {
            flat.ScheduleChanges();
            live.ScheduleChanges();
        }
        flat.log.clear();
        live.log.clear();
        EXPECT_TRUE(flat.At(0)->UpdateTree(flatFrame));
        EXPECT_TRUE(live.At(0)->UpdateTree(liveFrame));
        EXPECT_EQ(flat.log, live.log);
        EXPECT_TRUE(flatFrame.UpdatePath().empty());
        EXPECT_FALSE(flatFrame.walkOrder.InUse());
        if (frame != 1) {
            std::vector<const CAsset*> expected;
            PreOrder(flat.At(0), expected);
            std::vector<const CAsset*> slots;
            for (const SceneWalkOrder::Slot& slot : flatFrame.walkOrder.Slots())
                slots.push_back(slot.asset);
            EXPECT_EQ(slots, expected);
        }
    }
    EXPECT_GT(flat.log.size(), 40u);
}

// A component the walk is inside goes away during the walk (a child's
// update deletes its parent): the walk leaves it without finishing it, goes
// on with the rest, and the next frame walks the tree as it now is.
TEST(UpdateWalkOrder, AComponentGoneWhileTheWalkIsInsideItIsLeftUnfinished)
{
    for (const bool flatWalk : {true, false}) {
        SCOPED_TRACE(flatWalk ? "flattened order" : "live lists");
        Stage stage;
        FrameContext frame;
        frame.walkOrder.SetInUse(!flatWalk);
        EXPECT_TRUE(stage.At(0)->UpdateTree(frame));
        int32_t gone = 1;
        while (stage.At(gone)->GetChildCount(kTypeGroup) == 0)
            ++gone;
        auto* child = static_cast<WalkedAsset*>(stage.At(gone)->GetChildAt(kTypeGroup, 0));
        const int32_t goneId = gone;
        child->onUpdate = [&stage, goneId] { stage.Destroy(goneId); };

        stage.log.clear();
        EXPECT_TRUE(stage.At(0)->UpdateTree(frame));
        EXPECT_TRUE(frame.UpdatePath().empty());
        EXPECT_NE(std::find(stage.log.begin(), stage.log.end(), Step{gone, false}), stage.log.end());
        EXPECT_EQ(std::find(stage.log.begin(), stage.log.end(), Step{gone, true}), stage.log.end());
        EXPECT_EQ(child->GetFrameContext(), nullptr);

        stage.log.clear();
        EXPECT_TRUE(stage.At(0)->UpdateTree(frame));
        std::vector<const CAsset*> expected;
        PreOrder(stage.At(0), expected);
        EXPECT_EQ(stage.log.size(), 2 * expected.size());
    }
}
