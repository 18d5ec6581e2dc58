/*
 * Checks the parser of the summary line of /proc/stat on fixed texts, both accepted and refused,
 * and then reads the running machine's own figures.
 */
#include "Platform/System/ProcStatCpuTimes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ProcStatCpuTimesTest, ParsesTheSummaryLine)
{
    struct Case {
        const char* name;
        std::string text;
        uint64_t idle;
        uint64_t total;
    };
    // Idle is the fourth field plus the fifth if present: 400 + 50. The total adds the first
    // eight, 531 here, and leaves out 900 and 1000. The last case sums to exactly UINT64_MAX.
    const Case cases[] = {
        {"all ten fields", "cpu  10 20 30 400 50 6 7 8 900 1000\ncpu0 1 2 3 4\n", 450, 531},
        {"four fields", "cpu 1 2 3 4", 4, 10},
        {"tabs and trailing spaces", "cpu\t1\t2 3  4   \n", 4, 10},
        {"largest total", "cpu 18446744073709551610 1 1 3", 3, UINT64_MAX},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        CpuTimes times;
        ASSERT_TRUE(ParseProcStatCpuTimes(item.text, times));
        EXPECT_EQ(times.idle, item.idle);
        EXPECT_EQ(times.total, item.total);
    }
}

TEST(ProcStatCpuTimesTest, RefusesAnythingElse)
{
    // Two texts overflow: one in a single field, one only in the sum.
    const char* const texts[] = {
        "",
        "cpu",
        "cpu ",
        "cpu 1 2 3",
        "cpu0 1 2 3 4",
        "cpux 1 2 3 4",
        "intr 1 2 3 4\ncpu 1 2 3 4",
        "\ncpu 1 2 3 4",
        "cpu 1 2 3 4x",
        "cpu 1 2 -3 4",
        "cpu 1 2 3 +4",
        "cpu 1 2 3 18446744073709551616",
        "cpu 18446744073709551615 1 0 0",
        "cpu 1 2 3\n4",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // Recognisable values, to show that a refusal leaves the caller's times untouched.
        CpuTimes times{7, 9};
        EXPECT_FALSE(ParseProcStatCpuTimes(text, times));
        EXPECT_EQ(times.idle, 7u);
        EXPECT_EQ(times.total, 9u);
    }
}

TEST(ProcStatCpuTimesTest, ReadsThisMachine)
{
    CpuTimes times;
    ASSERT_TRUE(ReadProcStatCpuTimes(times));
    EXPECT_GT(times.total, 0u);
    EXPECT_LE(times.idle, times.total);
}

} // namespace
