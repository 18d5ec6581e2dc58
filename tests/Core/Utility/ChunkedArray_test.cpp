/*
 * Checks an array made of fixed-size blocks, whose elements keep their addresses while more are
 * appended. Reserve has to come first and works once; Swap exchanges whole contents, so pointers
 * to elements stay valid in the other array.
 */
#include "Core/Utility/ChunkedArray.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

TEST(ChunkedArray, ElementsKeepTheirPlacesAndValuesAcrossBlocks)
{
    // Counts at, around and far past a block's end, and none at all.
    for (const size_t count : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{100}}) {
        ChunkedArray<int, 8> array;
        array.Reserve(count);
        std::vector<int*> places;
        for (size_t i = 0; i < count; ++i)
            places.push_back(&array.Append(static_cast<int>(i * 3)));
        ASSERT_EQ(array.Size(), count);
        for (size_t i = 0; i < count; ++i) {
            EXPECT_EQ(&array[i], places[i]) << "element " << i << " of " << count << " moved";
            EXPECT_EQ(array[i], static_cast<int>(i * 3));
        }
        // Room ends at the reserved count, not at a block's end: with 9 reserved, the tenth append
        // throws.
        EXPECT_THROW(array.Append(-1), std::length_error) << "no room past " << count;
    }
}

TEST(ChunkedArray, RoomIsMadeOnceAndSwapTradesContents)
{
    ChunkedArray<int, 4> first;
    first.Reserve(6);
    // The second Reserve is refused even though nothing has been appended yet.
    EXPECT_THROW(first.Reserve(10), std::logic_error);
    for (int i = 0; i < 6; ++i)
        first.Append(i);
    int* fifth = &first[5];

    ChunkedArray<int, 4> second;
    first.Swap(second);
    EXPECT_EQ(first.Size(), 0u);
    ASSERT_EQ(second.Size(), 6u);
    EXPECT_EQ(&second[5], fifth) << "a swap moves no element";
    EXPECT_EQ(second[5], 5);
}

} // namespace
