#include "Core/Utility/PointerSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

// Pointers at a regular stride, as heap objects of one size lie; no object
// behind them is ever read.
std::vector<const void*> StridedPointers(size_t count, uintptr_t stride)
{
    std::vector<const void*> pointers;
    for (size_t i = 0; i < count; ++i)
        pointers.push_back(reinterpret_cast<const void*>(0x10000 + i * stride));
    return pointers;
}

// Random inserts and erases, checked against std::set after every step:
// erasing from the middle of a probe run must keep every later entry found.
TEST(PointerSetTest, AgreesWithAnOrderedSetThroughInsertsAndErases)
{
    for (const uintptr_t stride : {uintptr_t{16}, uintptr_t{416}, uintptr_t{4096}}) {
        const std::vector<const void*> pool = StridedPointers(600, stride);
        std::mt19937 random(static_cast<uint32_t>(stride));
        PointerSet set;
        std::set<const void*> reference;
        for (int step = 0; step < 6000; ++step) {
            const void* pointer = pool[random() % pool.size()];
            if (random() % 3 == 0)
                ASSERT_EQ(set.Erase(pointer), reference.erase(pointer) == 1);
            else
                ASSERT_EQ(set.Insert(pointer), reference.insert(pointer).second);
            ASSERT_EQ(set.Size(), reference.size());
        }
        for (const void* pointer : pool)
            EXPECT_EQ(set.Contains(pointer), reference.count(pointer) == 1) << "stride " << stride;
    }
}

TEST(PointerSetTest, NullIsAMemberLikeAnyOther)
{
    PointerSet set;
    EXPECT_FALSE(set.Contains(nullptr));
    EXPECT_TRUE(set.Insert(nullptr));
    EXPECT_FALSE(set.Insert(nullptr));
    EXPECT_TRUE(set.Contains(nullptr));
    EXPECT_EQ(set.Size(), 1u);
    EXPECT_TRUE(set.Erase(nullptr));
    EXPECT_FALSE(set.Erase(nullptr));
    EXPECT_EQ(set.Size(), 0u);
}

} // namespace
