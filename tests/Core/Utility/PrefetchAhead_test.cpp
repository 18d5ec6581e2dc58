#include "Core/Utility/PrefetchAhead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each stage sees every item it can reach exactly once, at its distance
// ahead of the step, and the step every item once in order; a list shorter
// than a stage's reach never lets that stage read past its end.
TEST(PrefetchAheadTest, StagesRunAtTheirDistanceAheadOfTheStep)
{
    constexpr size_t kSpacing = 3;
    for (size_t count : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 10u, 25u}) {
        SCOPED_TRACE("items " + std::to_string(count));
        std::vector<size_t> items(count);
        for (size_t i = 0; i < count; ++i)
            items[i] = i;
        // (step number, item) per stage.
        std::vector<std::pair<size_t, size_t>> far;
        std::vector<std::pair<size_t, size_t>> near;
        std::vector<size_t> stepped;
        ForEachPrefetchingAhead<kSpacing>(
            items, [&](size_t item) { stepped.push_back(item); },
            [&](size_t item) { far.emplace_back(stepped.size(), item); },
            [&](size_t item) { near.emplace_back(stepped.size(), item); });

        EXPECT_EQ(stepped, items);
        std::vector<std::pair<size_t, size_t>> expectedFar;
        std::vector<std::pair<size_t, size_t>> expectedNear;
        for (size_t step = 0; step < count; ++step) {
            if (step + 2 * kSpacing < count)
                expectedFar.emplace_back(step, step + 2 * kSpacing);
            if (step + kSpacing < count)
                expectedNear.emplace_back(step, step + kSpacing);
        }
        EXPECT_EQ(far, expectedFar);
        EXPECT_EQ(near, expectedNear);
    }
}

// The step may change the items it is handed; stages see them unchanged.
TEST(PrefetchAheadTest, TheStepMayReleaseWhatItIsHanded)
{
    std::vector<std::string> items = {"a", "b", "c", "d", "e"};
    std::vector<std::string> seenAhead;
    ForEachPrefetchingAhead<1>(
        items, [](std::string& item) { item.clear(); },
        [&](const std::string& item) { seenAhead.push_back(item); });
    EXPECT_EQ(seenAhead, (std::vector<std::string>{"b", "c", "d", "e"}));
    for (const std::string& item : items)
        EXPECT_TRUE(item.empty());
}

} // namespace
