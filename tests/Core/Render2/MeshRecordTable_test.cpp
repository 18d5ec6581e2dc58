#include "Core/Render2/MeshRecordTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace {

MeshRecord RecordNumbered(int32_t n)
{
    MeshRecord record;
    record.indexBuffer = n;
    record.vertexCount = n * 3;
    return record;
}

// Every id the reference holds is found with its record, and no other.
void ExpectSameAs(const MeshRecordTable& table, const std::map<int32_t, int32_t>& reference, int32_t highestId)
{
    ASSERT_EQ(table.Size(), static_cast<int32_t>(reference.size()));
    for (int32_t id = -2; id <= highestId; ++id) {
        const MeshRecord* found = table.Find(id);
        const auto held = reference.find(id);
        if (held == reference.end()) {
            EXPECT_EQ(found, nullptr) << "id " << id;
            continue;
        }
        ASSERT_NE(found, nullptr) << "id " << id;
        EXPECT_EQ(found->indexBuffer, held->second) << "id " << id;
        EXPECT_EQ(found->vertexCount, held->second * 3) << "id " << id;
    }
}

TEST(MeshRecordTable, EmptyFindsNothingAndErasesNothing)
{
    MeshRecordTable table;
    EXPECT_EQ(table.Find(1), nullptr);
    table.Erase(1);
    table.Prefetch(1);
    EXPECT_EQ(table.Size(), 0);
}

// Ids whose lookups start on the same slot (a multiple of any capacity
// apart) and runs that wrap past the last slot: erasing from the middle or
// the start of a run keeps every later id of the run reachable.
TEST(MeshRecordTable, ErasingInsideCollidingAndWrappingRunsKeepsTheRestReachable)
{
    const int32_t kStride = 1 << 12;
    struct Case {
        const char* name;
        int32_t ids[5];
        int32_t erased;
    };
    const Case cases[] = {
        {"middle of a run", {5, 5 + kStride, 5 + 2 * kStride, 6, 7}, 5 + kStride},
        {"start of a run", {5, 5 + kStride, 5 + 2 * kStride, 6, 7}, 5},
        {"run wrapping the end", {kStride - 1, 2 * kStride - 1, 3 * kStride - 1, 0, 1}, kStride - 1},
        {"last of a wrapped run", {kStride - 1, 2 * kStride - 1, 3 * kStride - 1, 0, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRecordTable table;
        std::map<int32_t, int32_t> reference;
        for (int32_t n = 0; n < 5; ++n) {
            table.Insert(c.ids[n], RecordNumbered(n + 1));
            reference[c.ids[n]] = n + 1;
        }
        table.Erase(c.erased);
        reference.erase(c.erased);
        ExpectSameAs(table, reference, 3 * kStride);
    }
}

// A long mixed run of inserts, replacements and erases, through several
// growths, against an ordered map.
TEST(MeshRecordTable, AgreesWithAMapThroughGrowthAndErases)
{
    constexpr int32_t kIds = 3000;
    MeshRecordTable table;
    std::map<int32_t, int32_t> reference;
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> pickId(0, kIds);
    for (int32_t step = 1; step <= 20000; ++step) {
        const int32_t id = pickId(random);
        if (step % 3 == 0) {
            table.Erase(id);
            reference.erase(id);
        } else {
            table.Insert(id, RecordNumbered(step));
            reference[id] = step;
        }
    }
    ExpectSameAs(table, reference, kIds + 1);
}

} // namespace
