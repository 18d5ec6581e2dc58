#include "Core/Utility/Prefetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

// The lines a head run and a tail run from `start` hint at: Head lines from
// the start, Tail lines from start + tail.
template <size_t Head, size_t Tail>
std::set<uintptr_t> HintedLines(uintptr_t start, uint16_t tail)
{
    std::set<uintptr_t> lines;
    for (size_t line = 0; line < Head; ++line)
        lines.insert((start + line * 64) / 64);
    for (size_t line = 0; line < Tail; ++line)
        lines.insert((start + tail + line * 64) / 64);
    return lines;
}

// Every line the object's first bytes touch is asked for, up to Head + Tail
// lines; once they touch Head lines or more, no other line is: at every
// start within a line and every length up to well past the runs' reach.
template <size_t Head, size_t Tail>
void ExpectRunsCoverTheBytes()
{
    for (uintptr_t offset = 0; offset < 64; offset += 8) {
        const uintptr_t start = 0x10000 + offset;
        for (size_t bytes = 1; bytes <= 64 * (Head + Tail + 2); ++bytes) {
            const uint16_t tail = LineRuns<Head, Tail>::TailOffset(reinterpret_cast<const void*>(start), bytes);
            std::set<uintptr_t> expected;
            for (uintptr_t line = start / 64; line <= (start + bytes - 1) / 64 && expected.size() < Head + Tail; ++line)
                expected.insert(line);
            const std::set<uintptr_t> hinted = HintedLines<Head, Tail>(start, tail);
            if (expected.size() >= Head)
                ASSERT_EQ(hinted, expected) << "head " << Head << " tail " << Tail << " offset " << offset << " bytes " << bytes;
            else
                ASSERT_TRUE(std::includes(hinted.begin(), hinted.end(), expected.begin(), expected.end()))
                    << "head " << Head << " tail " << Tail << " offset " << offset << " bytes " << bytes;
        }
    }
}

TEST(PrefetchTest, LineRunsAskForTheLinesTheBytesTouchAndNoOthers)
{
    ExpectRunsCoverTheBytes<4, 3>();
    ExpectRunsCoverTheBytes<2, 2>();
    ExpectRunsCoverTheBytes<1, 1>();
}

TEST(PrefetchTest, NothingToAskForLeavesTheTailAtTheStart)
{
    EXPECT_EQ((LineRuns<4, 3>::TailOffset(nullptr, 400)), 0);
    EXPECT_EQ((LineRuns<4, 3>::TailOffset(reinterpret_cast<const void*>(0x10010), 0)), 0);
    // A null object is never dereferenced, whatever the tail says.
    LineRuns<4, 3>::Ask(nullptr, 192);
}

} // namespace
