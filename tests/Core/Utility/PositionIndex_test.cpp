#include "Core/Utility/PositionIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace {
// The owner's array: key at each place, -1 for a place taken out.
struct Owner {
    std::vector<int64_t> keys;
    PositionIndex index;
    size_t (*hashOf)(int64_t);

    size_t Find(int64_t key) const
    {
        return index.Find(hashOf(key), [&](size_t place) { return keys[place] == key; });
    }
    void Add(int64_t key)
    {
        index.Insert(hashOf(key), keys.size());
        keys.push_back(key);
    }
    bool Remove(int64_t key)
    {
        const size_t place = Find(key);
        if (place == PositionIndex::kNone)
            return false;
        EXPECT_TRUE(index.Erase(hashOf(key), place));
        keys[place] = -1;
        return true;
    }
};

// Against a map through adds and removals, with hashes that spread the keys,
// that pile them all on one slot, and that make a few long runs: every key
// filed is found at its place, every key taken out is gone, and a run keeps
// its later keys reachable when an earlier one leaves it.
TEST(PositionIndexTest, AgreesWithAMapThroughAddsAndRemovals)
{
    const struct {
        const char* name;
        size_t (*hashOf)(int64_t);
    } cases[] = {
        {"spread", [](int64_t key) { return static_cast<size_t>(static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull); }},
        {"one slot", [](int64_t) { return size_t{7}; }},
        {"four runs", [](int64_t key) { return static_cast<size_t>(key % 4) << 40 | static_cast<size_t>(key % 4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Owner owner{{}, {}, c.hashOf};
        std::map<int64_t, size_t> model;
        for (int64_t key = 0; key < 300; ++key) {
            owner.Add(key * 3);
            model[key * 3] = owner.keys.size() - 1;
        }
        // Every other key and then every fifth leave, from the middle of
        // their runs; a key gone already is not found again.
        for (int64_t key = 0; key < 300; key += 2) {
            EXPECT_TRUE(owner.Remove(key * 3));
            model.erase(key * 3);
        }
        for (int64_t key = 1; key < 300; key += 5) {
            const bool held = model.erase(key * 3) == 1;
            EXPECT_EQ(owner.Remove(key * 3), held) << key;
        }
        EXPECT_FALSE(owner.Remove(0));
        EXPECT_FALSE(owner.index.Erase(c.hashOf(0), 0));
        EXPECT_EQ(owner.index.Size(), model.size());
        for (int64_t key = 0; key < 900; ++key) {
            const auto expected = model.find(key);
            EXPECT_EQ(owner.Find(key), expected == model.end() ? PositionIndex::kNone : expected->second) << key;
        }
        owner.index.Clear();
        EXPECT_EQ(owner.index.Size(), 0u);
        EXPECT_EQ(owner.Find(3), PositionIndex::kNone);
    }
}
} // namespace
