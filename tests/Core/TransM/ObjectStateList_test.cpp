#include "Core/TransM/ObjectStateList.h"

#include "tests/support/FakePresentation.h"
#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A record of id n, marked with the place it was added at.
ObjectStateRecord Record(uint32_t n, uint32_t place)
{
    ObjectStateRecord record;
    record.objectId = IdOf(n);
    record.typeCode = place;
    return record;
}

struct Seen {
    std::vector<uint32_t> ids;
    std::vector<uint32_t> places;
};

Seen Read(const ObjectStateList& list)
{
    Seen seen;
    for (const ObjectStateRecord& record : list) {
        GuidRecord raw;
        record.objectId.CopyOut(raw);
        seen.ids.push_back(raw.Data1);
        seen.places.push_back(record.typeCode);
    }
    return seen;
}

// Records come in file order, any order, an id perhaps more than once (in
// one batch or in a later listing of the same context): read back, each id
// stands once, in id order, with its first record.
TEST(ObjectStateListTest, ReadsInIdOrderWithTheFirstRecordOfEachId)
{
    const struct {
        const char* name;
        std::vector<std::vector<uint32_t>> batches;
        std::vector<uint32_t> ids;
        std::vector<uint32_t> places;
    } cases[] = {
        {"in order", {{1, 2, 3}}, {1, 2, 3}, {0, 1, 2}},
        {"reversed", {{3, 2, 1}}, {1, 2, 3}, {2, 1, 0}},
        {"highest first", {{9, 1, 2}}, {1, 2, 9}, {1, 2, 0}},
        {"repeated in order", {{1, 2, 2, 3}}, {1, 2, 3}, {0, 1, 3}},
        {"repeated out of order", {{5, 1, 5, 3, 1}}, {1, 3, 5}, {1, 3, 0}},
        {"repeated in a later listing", {{4, 2}, {2, 7, 1}}, {1, 2, 4, 7}, {4, 1, 0, 3}},
        {"later listing after the last", {{1, 2}, {3, 4}}, {1, 2, 3, 4}, {0, 1, 2, 3}},
        {"empty", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectStateList list;
        uint32_t place = 0;
        for (const auto& batch : c.batches) {
            for (uint32_t n : batch)
                list.Add(Record(n, place++));
            list.Sort();
        }
        const Seen seen = Read(list);
        EXPECT_EQ(seen.ids, c.ids);
        EXPECT_EQ(seen.places, c.places);
        EXPECT_EQ(list.size(), c.ids.size());
        EXPECT_EQ(list.empty(), c.ids.empty());
        for (size_t at = 0; at < c.ids.size(); ++at) {
            const ObjectStateRecord* found = list.Find(IdOf(c.ids[at]));
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->typeCode, c.places[at]);
        }
        EXPECT_EQ(list.Find(IdOf(100)), nullptr);
    }
}

// A list nobody sorted sorts itself when read in order.
TEST(ObjectStateListTest, ReadingUnsortedRecordsSortsThem)
{
    ObjectStateList list;
    for (uint32_t n : {8u, 3u, 8u, 5u})
        list.Add(Record(n, n));
    EXPECT_EQ(Read(list).ids, (std::vector<uint32_t>{3, 5, 8}));
}

// A load hands its lists to the kept snapshot by moving them: the values
// move along (the same objects), the source is left empty; a copy clones.
// Lists with values let go of them all when they go (the sanitizer builds
// catch one lost or freed twice).
TEST(ObjectStateListTest, MovingHandsTheValuesOverAndCopyingClonesThem)
{
    ObjectStateList source;
    for (uint32_t n = 0; n < 40; ++n) {
        ObjectStateRecord record = Record(n, n);
        record.snapshot.SetValue(22, DataValueRef(IdOf(n + 1000)));
        source.Add(std::move(record));
    }
    auto valueOf = [](ObjectStateList& list) -> const DataValue* {
        const ObjectStateRecord* record = list.Find(IdOf(0));
        return record ? const_cast<ObjectStateRecord*>(record)->snapshot.GetValue(22).Get() : nullptr;
    };
    const DataValue* first = valueOf(source);
    ASSERT_NE(first, nullptr);

    ObjectStateList copy(source);
    ObjectStateList moved(std::move(source));
    EXPECT_TRUE(source.empty());
    ASSERT_EQ(moved.size(), 40u);
    ASSERT_EQ(copy.size(), 40u);
    EXPECT_EQ(valueOf(moved), first);
    EXPECT_NE(valueOf(copy), first);

    ObjectStateList assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(valueOf(assigned), first);
    EXPECT_EQ(Read(assigned).ids, Read(copy).ids);
}

// A list refilled after it was moved from sorts its new records: nothing
// of the order its records had before the move stays with it.
TEST(ObjectStateListTest, AListRefilledAfterAMoveSortsItsNewRecords)
{
    for (const bool assign : {false, true}) {
        SCOPED_TRACE(assign ? "move-assigned" : "move-constructed");
        ObjectStateList source;
        for (uint32_t n = 0; n < 3; ++n)
            source.Add(Record(n, n));
        source.Sort();
        if (assign) {
            ObjectStateList taken;
            taken = std::move(source);
        } else {
            ObjectStateList taken(std::move(source));
        }
        for (const uint32_t n : {9u, 4u, 7u})
            source.Add(Record(n, n));
        EXPECT_EQ(Read(source).ids, (std::vector<uint32_t>{4, 7, 9}));
        EXPECT_NE(source.Find(IdOf(4)), nullptr);
    }
}
} // namespace
