#include "Core/Utility/GuidTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

struct IdLess {
    bool operator()(const Guid& a, const Guid& b) const { return a < b; }
};

// Checks the table against the model: the same size, every id of the model
// found with its value, every other id of the pool not found, and a walk
// that meets each entry once.
void ExpectSame(const GuidTable<int>& table, const std::map<Guid, int, IdLess>& model, const std::vector<Guid>& pool)
{
    ASSERT_EQ(table.Size(), model.size());
    for (const Guid& id : pool) {
        const int* found = table.Find(id);
        const auto expected = model.find(id);
        if (expected == model.end()) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, expected->second);
        }
    }
    std::map<Guid, int, IdLess> walked;
    table.ForEach([&](const Guid& id, int value) { EXPECT_TRUE(walked.emplace(id, value).second); });
    EXPECT_EQ(walked, model);
}

// Inserts and erases in a fixed random order over a pool small enough that
// probe runs collide, wrap around the end and close up after erasures.
TEST(GuidTableTest, AgreesWithAnOrderedMapThroughInsertsAndErasures)
{
    std::mt19937 random(7);
    std::vector<Guid> pool;
    for (uint32_t i = 0; i < 300; ++i)
        pool.emplace_back(i % 7, i, random(), 0);
    GuidTable<int> table;
    std::map<Guid, int, IdLess> model;
    for (int step = 0; step < 4000; ++step) {
        const Guid& id = pool[random() % pool.size()];
        if (random() % 3 == 0) {
            EXPECT_EQ(table.Erase(id), model.erase(id) == 1);
        } else {
            const bool inserted = model.emplace(id, step).second;
            EXPECT_EQ(table.Insert(id, step), inserted);
        }
        if (step % 97 == 0)
            ExpectSame(table, model, pool);
    }
    ExpectSame(table, model, pool);
    for (const Guid& id : pool)
        table.Erase(id);
    EXPECT_TRUE(table.Empty());
    table.Clear();
    EXPECT_EQ(table.Find(pool.front()), nullptr);
}

// Room made ahead, on an empty table and on one with erased entries behind
// it, moves every entry to where a look-up finds it; room below the size
// changes nothing.
TEST(GuidTableTest, ReservingRoomKeepsEveryEntryFindable)
{
    std::vector<Guid> pool;
    for (uint32_t i = 0; i < 400; ++i)
        pool.emplace_back(i, i % 5, 0, i * 3);
    GuidTable<int> table;
    std::map<Guid, int, IdLess> model;
    table.Reserve(0);
    ExpectSame(table, model, pool);
    for (int i = 0; i < 60; ++i) {
        table.Insert(pool[i], i);
        model.emplace(pool[i], i);
    }
    for (int i = 0; i < 60; i += 4) {
        table.Erase(pool[i]);
        model.erase(pool[i]);
    }
    table.Reserve(300);
    ExpectSame(table, model, pool);
    for (int i = 60; i < 300; ++i) {
        table.Insert(pool[i], i);
        model.emplace(pool[i], i);
    }
    ExpectSame(table, model, pool);
    table.Reserve(10);
    ExpectSame(table, model, pool);
}

TEST(GuidTableTest, KeepsTheFirstValueOfAnId)
{
    GuidTable<int> table;
    const Guid id(1, 2, 3, 4);
    EXPECT_TRUE(table.Insert(id, 1));
    EXPECT_FALSE(table.Insert(id, 2));
    ASSERT_NE(table.Find(id), nullptr);
    EXPECT_EQ(*table.Find(id), 1);
    EXPECT_FALSE(table.Erase(Guid(4, 3, 2, 1)));
}

} // namespace
