/*
 * Checks the queue that carries commands from posting threads to a control thread. Post takes its
 * own reference to the object and signals the wake event; Get removes the oldest command and
 * passes that reference to the caller, or drops it when no out-pointer is given. Several posts can
 * merge into one wake-up, so a consumer has to empty the queue each time it wakes. At kCapacity
 * commands, Post waits for a Get.
 */
#include "Core/Utility/CommandQueue.h"

#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Counts the objects destroyed.
class Tracked : public RefCounted {
public:
    // The counter is atomic because objects may be destroyed on another thread, and it must
    // outlive them all.
    explicit Tracked(std::atomic<int>& destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { destroyed_.fetch_add(1); }

private:
    std::atomic<int>& destroyed_;
};

TEST(CommandQueueTest, GetHandsOverCommandsInOrderWithTheirReferences)
{
    std::atomic<int> destroyed{0};
    RefHolder<Tracked> first(new Tracked(destroyed));
    RefHolder<Tracked> second(new Tracked(destroyed));
    int dataA = 0, dataB = 0;
    CCommandQueue queue;
    EXPECT_TRUE(queue.IsEmpty());
    // A wait of 0 only polls. A successful wait also uses up the signal, as the pair of polls
    // after the posts shows.
    EXPECT_FALSE(queue.GetWakeEvent().WaitFor(0));

    ASSERT_TRUE(queue.Post(10, first.Get(), &dataA));
    ASSERT_TRUE(queue.Post(11, second.Get(), &dataB));
    ASSERT_TRUE(queue.Post(12, nullptr, nullptr));
    EXPECT_FALSE(queue.IsEmpty());
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_TRUE(queue.GetWakeEvent().WaitFor(0)); // three posts, one pending wake-up
    EXPECT_FALSE(queue.GetWakeEvent().WaitFor(0));

    int32_t code = 0;
    RefCounted* object = nullptr;
    void* data = nullptr;
    queue.Get(code, &object, data);
    EXPECT_EQ(code, 10);
    EXPECT_EQ(object, first.Get());
    EXPECT_EQ(data, &dataA);
    EXPECT_EQ(first->GetRefCount(), 2); // the caller's reference now
    // Gives back the reference that Get passed on; without this the count would still be 2 at the
    // end.
    object->Release();

    queue.Get(code, nullptr, data); // no out-pointer: the command's reference goes
    EXPECT_EQ(code, 11);
    EXPECT_EQ(data, &dataB);
    EXPECT_EQ(second->GetRefCount(), 1);

    // Starts non-null so the check shows that Get writes null for a command without an object.
    object = first.Get();
    queue.Get(code, &object, data);
    EXPECT_EQ(code, 12);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(data, nullptr);
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(destroyed.load(), 0);
}

TEST(CommandQueueTest, DestroyingTheQueueReleasesQueuedObjects)
{
    std::atomic<int> destroyed{0};
    RefHolder<Tracked> kept(new Tracked(destroyed));
    {
        CCommandQueue queue;
        // Nobody else holds this object, so the queue's reference is the only one and destroying
        // the queue must delete it. The kept object survives through its holder.
        ASSERT_TRUE(queue.Post(1, new Tracked(destroyed), nullptr));
        ASSERT_TRUE(queue.Post(2, new Tracked(destroyed), nullptr));
        ASSERT_TRUE(queue.Post(3, kept.Get(), nullptr));
        EXPECT_EQ(destroyed.load(), 0);
    }
    EXPECT_EQ(destroyed.load(), 2);
    EXPECT_EQ(kept->GetRefCount(), 1);
}

TEST(ThreadedCommandQueueTest, HoldsAThousandCommandsThenMakesThePosterWait)
{
    CCommandQueue queue;
    std::atomic<int32_t> posted{0};
    std::thread poster([&] {
        // The bound is inclusive: codes 0 to kCapacity are one command more than fits, so the last
        // Post has to wait.
        for (int32_t code = 0; code <= static_cast<int32_t>(CCommandQueue::kCapacity); ++code)
            if (queue.Post(code, nullptr, nullptr))
                posted.fetch_add(1);
    });
    ASSERT_TRUE(WaitUntil([&] { return posted.load() == static_cast<int32_t>(CCommandQueue::kCapacity); }));
    std::this_thread::yield();
    EXPECT_EQ(posted.load(), static_cast<int32_t>(CCommandQueue::kCapacity));

    int32_t code = -1;
    void* data = nullptr;
    queue.Get(code, nullptr, data);
    EXPECT_EQ(code, 0);
    // The poster can finish only after the Get above has made room.
    poster.join();
    EXPECT_EQ(posted.load(), static_cast<int32_t>(CCommandQueue::kCapacity) + 1);
    for (int32_t expected = 1; expected <= static_cast<int32_t>(CCommandQueue::kCapacity); ++expected) {
        queue.Get(code, nullptr, data);
        ASSERT_EQ(code, expected);
    }
    EXPECT_TRUE(queue.IsEmpty());
}

// The control thread's loop: wait for the wake event, then take commands
// while there are any, releasing each one's object before the next.
TEST(ThreadedCommandQueueTest, ControlThreadDrainsPostsFromSeveralThreads)
{
    constexpr int32_t kPosters = 4;
    constexpr int32_t kPerPoster = 250;
    // Lies outside the posted codes, which run from 0 to 999.
    constexpr int32_t kQuit = -1;
    std::atomic<int> destroyed{0};
    CCommandQueue queue;

    std::vector<int32_t> handled;
    std::thread control([&] {
        while (true) {
            // A post that arrives after the inner loop saw an empty queue leaves the event
            // signalled, so this wait returns at once and the command is not stranded. A wake-up
            // for commands already taken just finds the queue empty.
            queue.GetWakeEvent().Wait();
            // Checking first and calling Get afterwards works because this is the only consumer; a
            // second one could take the command in between.
            while (!queue.IsEmpty()) {
                int32_t code = 0;
                RefCounted* object = nullptr;
                void* data = nullptr;
                queue.Get(code, &object, data);
                // The holder adds a reference of its own, so the one received from Get is released
                // right after. The object then goes at the end of each pass, on the quit path as
                // well.
                RefHolder<RefCounted> holder(object);
                if (object)
                    object->Release(); // the holder keeps the one reference
                if (code == kQuit)
                    return;
                handled.push_back(code);
            }
        }
    });

    std::vector<std::thread> posters;
    for (int32_t poster = 0; poster < kPosters; ++poster)
        posters.emplace_back([&, poster] {
            for (int32_t i = 0; i < kPerPoster; ++i)
                queue.Post(poster * kPerPoster + i, new Tracked(destroyed), nullptr);
        });
    for (std::thread& poster : posters)
        poster.join();
    // Posted after the posters are joined, so it is last in the queue; any command behind it would
    // never be handled.
    ASSERT_TRUE(queue.Post(kQuit, nullptr, nullptr));
    // The join also makes handled readable here without a lock.
    control.join();

    ASSERT_EQ(handled.size(), static_cast<size_t>(kPosters * kPerPoster));
    std::vector<int32_t> last(kPosters, -1);
    for (const int32_t code : handled) {
        // Commands of different posters may interleave, but each poster's own must stay in order:
        // code 523 belongs to poster 523 / 250 = 2 and must exceed that poster's previous code.
        EXPECT_GT(code, last[code / kPerPoster]);
        last[code / kPerPoster] = code;
    }
    EXPECT_EQ(destroyed.load(), kPosters * kPerPoster);
    EXPECT_TRUE(queue.IsEmpty());
}

} // namespace
