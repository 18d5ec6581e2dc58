/*
 * Checks how version numbers are joined into text, how they are read from a Linux kernel release
 * string, and that the text for the running system ends in the Linux platform id.
 */
#include "Core/Utility/OSVersion.h"

#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(OSVersionTest, FormatsTheFourNumbersWithDots)
{
    EXPECT_EQ(FormatOSVersionText({5, 1, 2600, 2}), WideString(u"5.1.2600.2"));
}

TEST(OSVersionTest, KernelReleaseGivesMajorMinorAndBuild)
{
    // Reading stops at the first part that is not a number, and parts not read stay 0. A fourth
    // number is ignored, and one too large is held at INT32_MAX while the parts after it are still
    // read.
    struct Case {
        const char* release;
        int32_t major, minor, build;
    } cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},
        {"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153},
        {"4.19", 4, 19, 0},
        {"7", 7, 0, 0},
        {"", 0, 0, 0},
        {"rc1", 0, 0, 0},
        {"99999999999.2.3", INT32_MAX, 2, 3},
    };
    for (const Case& c : cases) {
        const OSVersionNumbers numbers = ParseKernelRelease(c.release);
        EXPECT_EQ(numbers.major, c.major) << c.release;
        EXPECT_EQ(numbers.minor, c.minor) << c.release;
        EXPECT_EQ(numbers.build, c.build) << c.release;
        EXPECT_EQ(numbers.platformId, kLinuxPlatformId);
    }
    EXPECT_EQ(ParseKernelRelease(nullptr).major, 0);
}

TEST(OSVersionTest, TextOfThisSystemNeverNamesAWindowsPlatform)
{
    const std::string text = GetOSVersionText().GetNarrow();
    // The platform id is the last of the four numbers, so it follows the final dot.
    const size_t lastDot = text.rfind('.');
    ASSERT_NE(lastDot, std::string::npos) << text;
    EXPECT_EQ(text.substr(lastDot + 1), std::to_string(kLinuxPlatformId));
}

} // namespace
