/*
 * Checks reference counting on an object that deletes itself when its last reference goes, and the
 * holder that takes and drops references for its owner. Each test hands a counter to its tracked
 * objects and reads from it how many have been destroyed. Objects start at a count of zero, so
 * something must take a reference before a release can delete them.
 */
#include "Core/Utility/RefCounted.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace {

// Counts its own destructions; may hold a reference to another object.
class Tracked : public RefCounted {
public:
    // The counter is borrowed and must outlive the object, as the destructor writes to it.
    explicit Tracked(int* deaths) : deaths_(deaths) {}
    ~Tracked() override { ++*deaths_; }

    RefHolder<Tracked> child;

private:
    int* deaths_;
};

TEST(RefCountedTest, CountStartsAtZeroAndLastReleaseDeletes)
{
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    EXPECT_EQ(object->GetRefCount(), 0);
    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(deaths, 1);
}

// The last release happens through a base pointer, so the count of deaths only rises if the base
// destructor is virtual.
TEST(RefCountedTest, ReleaseThroughBaseRunsDerivedDestructor)
{
    int deaths = 0;
    RefCounted* object = new Tracked(&deaths);
    object->AddRef();
    object->Release();
    EXPECT_EQ(deaths, 1);
}

TEST(RefCountedTest, ConcurrentAddRefAndReleaseDeleteOnce)
{
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    // This reference keeps the count at one or more, so no thread's release can reach zero while
    // others still use the object. A lost update among the 40000 pairs would leave a count other
    // than 1.
    object->AddRef(); // the test's own reference
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([object] {
            for (int i = 0; i < 10000; ++i) {
                object->AddRef();
                object->Release();
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(deaths, 0);
    object->Release();
    EXPECT_EQ(deaths, 1);
}

TEST(RefHolderTest, HoldsOneReferenceAndReleasesOnDestruction)
{
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    {
        RefHolder<Tracked> holder(object);
        EXPECT_EQ(object->GetRefCount(), 1);
        RefHolder<Tracked> copy(holder);
        EXPECT_EQ(object->GetRefCount(), 2);
        RefHolder<Tracked> moved(std::move(copy));
        // Moving hands the reference over instead of adding one, and leaves the source empty.
        EXPECT_EQ(object->GetRefCount(), 2);
        EXPECT_FALSE(copy);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefHolderTest, ReleaseAnswersNewCountAndEmptiesTheHolder)
{
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    RefHolder<Tracked> first(object);
    RefHolder<Tracked> second(object);
    EXPECT_EQ(first.Release(), 1);
    EXPECT_EQ(first.Get(), nullptr);
    // An empty holder answers 0 and touches no object, so the reference of the second holder is
    // still there.
    EXPECT_EQ(first.Release(), 0); // empty
    EXPECT_EQ(second.Release(), 0);
    EXPECT_EQ(deaths, 1);
}

TEST(RefHolderTest, AssigningReleasesTheOldAndReferencesTheNew)
{
    int deaths = 0;
    auto* a = new Tracked(&deaths);
    auto* b = new Tracked(&deaths);
    RefHolder<Tracked> holder(a);
    holder = b;
    EXPECT_EQ(deaths, 1); // a
    EXPECT_EQ(b->GetRefCount(), 1);
    // Assigning the object already held must not pass through zero, since this is its only
    // reference and it would be destroyed on the way.
    holder = b; // the same object again
    EXPECT_EQ(b->GetRefCount(), 1);
    RefHolder<Tracked>& same = holder;
    holder = same;
    EXPECT_EQ(b->GetRefCount(), 1);
    holder = nullptr;
    EXPECT_EQ(deaths, 2);
}

TEST(RefHolderTest, CopyAssigningAnObjectOwnedByTheOldOneKeepsItAlive)
{
    int deaths = 0;
    auto* parent = new Tracked(&deaths);
    auto* child = new Tracked(&deaths);
    parent->child = child;
    RefHolder<Tracked> holder(parent);
    // The child has to gain its new reference before the parent is released. Otherwise the
    // parent's death would take the child's only reference, and the holder would keep a dead
    // object.
    holder = parent->child; // parent dies here and drops its own reference
    EXPECT_EQ(deaths, 1);
    ASSERT_EQ(holder.Get(), child);
    EXPECT_EQ(child->GetRefCount(), 1);
}

TEST(RefHolderTest, MoveAssigningFromAHolderInsideTheOldObjectKeepsTheReference)
{
    int deaths = 0;
    auto* parent = new Tracked(&deaths);
    auto* child = new Tracked(&deaths);
    parent->child = child;
    RefHolder<Tracked> holder(parent);
    // The source must be emptied before the parent is released, or the parent's destructor would
    // drop the very reference that is being moved. The child's count stays at 1 throughout.
    holder = std::move(parent->child); // the source lives inside the object let go
    EXPECT_EQ(deaths, 1);
    ASSERT_EQ(holder.Get(), child);
    EXPECT_EQ(child->GetRefCount(), 1);
}

TEST(RefHolderTest, DetachHandsTheReferenceOver)
{
    int deaths = 0;
    RefHolder<Tracked> holder(new Tracked(&deaths));
    // Detach empties the holder without releasing, so the caller now owes the release.
    Tracked* object = holder.Detach();
    EXPECT_FALSE(holder);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release();
    EXPECT_EQ(deaths, 1);
}

} // namespace
