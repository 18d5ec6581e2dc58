/*
 * Checks the single shared pool of sound stream ids: an id counts as held from the moment it is
 * acquired until it is released, and releasing one leaves the others held. Both tests give back
 * whatever they acquired, since the pool outlives them.
 */
#include "Platform/SoundKit/SoundStreamIds.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

TEST(SoundStreamIdsTest, IdsAreHeldUntilGivenBackAndNeverTheSharedProbeId)
{
    SoundStreamIds& ids = SoundStreamIds::Instance();
    const int32_t first = ids.Acquire();
    const int32_t second = ids.Acquire();
    EXPECT_NE(first, second);
    EXPECT_GT(first, 0);
    EXPECT_NE(first, SoundStreamIds::kSharedProbeId);
    EXPECT_TRUE(ids.IsHeld(first));
    ids.Release(first);
    EXPECT_FALSE(ids.IsHeld(first));
    EXPECT_TRUE(ids.IsHeld(second));
    ids.Release(second);
}

TEST(ThreadedSoundStreamIdsTest, ThreadsAcquiringAtOnceNeverShareAnId)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    std::vector<std::vector<int32_t>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        // Each thread appends only to its own vector, so the pushes need no lock.
        threads.emplace_back([&, thread] {
            for (int i = 0; i < kEach; ++i)
                taken[thread].push_back(SoundStreamIds::Instance().Acquire());
        });
    }
    for (auto& thread : threads)
        thread.join();
    std::set<int32_t> all;
    for (const auto& ids : taken)
        all.insert(ids.begin(), ids.end());
    // The set drops duplicates, so it reaches 4 * 2000 = 8000 entries only if no id was handed out
    // twice.
    EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
    for (int32_t id : all)
        SoundStreamIds::Instance().Release(id);
}

} // namespace
