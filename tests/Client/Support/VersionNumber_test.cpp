/*
 * Checks that a version number reads text leniently, compares as four unsigned 32-bit parts, and
 * writes itself back as text. Parse accepts whatever it is given and fills all four parts, whereas
 * FromFile can fail and then changes nothing. The comparison tests build their values through
 * Parse, so they rely on the first test's rules.
 */
#include "Client/Support/VersionNumber.h"

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ParseCase {
    const char* text;
    VersionNumber expected;
};

TEST(VersionNumber, ParsesEveryShapeOfText)
{
    // The second piece has 300 digits; cut at 260 characters it still has 258, far beyond 32 bits,
    // so it saturates.
    const std::string longPiece = "1." + std::string(300, '7');
    // The 258 zeros and "1." already make 260 characters, so "2.3" is not read and the result is
    // 1.0.0.0.
    const std::string longText = std::string(258, '0') + "1.2.3";
    const ParseCase cases[] = {
        {"2.0.1.5", {2, 0, 1, 5}},
        {"2.0", {2, 0, 0, 0}},
        {"1..3", {1, 0, 3, 0}},
        {"2.0.1.5.9", {2, 0, 1, 5}},
        {"", {0, 0, 0, 0}},
        {nullptr, {0, 0, 0, 0}},
        {".", {0, 0, 0, 0}},
        {"...", {0, 0, 0, 0}},
        {"2.x.3", {2, 0, 3, 0}},
        {"2a.3b", {2, 3, 0, 0}},
        {" 4. +5", {4, 5, 0, 0}},
        {"4294967295.0.0.0", {4294967295u, 0, 0, 0}},
        {"-1.0.0.0", {4294967295u, 0, 0, 0}},
        {"-2.0.0.0", {4294967294u, 0, 0, 0}},
        {"2147483648.1", {2147483648u, 1, 0, 0}},
        // Beyond 32 bits a part saturates instead of wrapping around.
        {"4294967296.1", {4294967295u, 1, 0, 0}},
        {"99999999999999999999999.1", {4294967295u, 1, 0, 0}},
        {longPiece.c_str(), {1, 4294967295u, 0, 0}},
        // Only the first 260 characters are read: the third piece is cut off.
        {longText.c_str(), {1, 0, 0, 0}},
    };
    for (const ParseCase& c : cases) {
        VersionNumber version(9, 9, 9, 9);
        EXPECT_TRUE(version.Parse(c.text));
        EXPECT_EQ(version, c.expected) << (c.text ? c.text : "(null)") << " read as "
                                       << version.ToString().GetText();
    }
}

TEST(VersionNumber, OrdersPartByPartAsUnsignedNumbers)
{
    struct Case {
        const char* lower;
        const char* higher;
    };
    // Comparing as text would put "10" before "9", and signed parts would put 2147483648 below
    // 2147483647. "-1" parses to 4294967295, which is why it ranks above 9.9.9.9.
    const Case cases[] = {
        {"2.0.1.9", "2.0.1.10"},
        {"1.9.9.9", "2.0.0.0"},
        {"2.0.0.0", "2.0.0.1"},
        {"2.0", "2.0.0.1"},
        {"0.0.0.0", "0.0.0.1"},
        {"2147483647.0.0.0", "2147483648.0.0.0"},
        {"4294967294.0.0.0", "4294967295.0.0.0"},
        {"9.9.9.9", "-1.0.0.0"},
    };
    for (const Case& c : cases) {
        VersionNumber lower;
        VersionNumber higher;
        lower.Parse(c.lower);
        higher.Parse(c.higher);
        EXPECT_LT(lower, higher) << c.lower << " < " << c.higher;
        // Checking both directions catches a comparison that looks at a later part although an
        // earlier one has already decided.
        EXPECT_FALSE(higher < lower) << c.lower << " < " << c.higher;
        EXPECT_NE(lower, higher);
    }
    VersionNumber a;
    VersionNumber b;
    a.Parse("2.0.0.1");
    // The fifth part is dropped by Parse, so the two are equal and neither is less.
    b.Parse("2.0.0.1.7");
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a < b);
}

TEST(VersionNumber, TextFormRoundTripsEveryPart)
{
    const VersionNumber cases[] = {{2, 0, 1, 5}, {0, 0, 0, 0}, {4294967295u, 2147483648u, 1, 0}};
    for (const VersionNumber& version : cases) {
        VersionNumber again;
        again.Parse(version.ToString().GetText());
        EXPECT_EQ(again, version) << version.ToString().GetText();
    }
    EXPECT_STREQ(VersionNumber(2, 0, 1, 5).ToString().GetText(), "2.0.1.5");
    EXPECT_STREQ(VersionNumber(4294967295u, 0, 0, 0).ToString().GetText(), "4294967295.0.0.0");
    EXPECT_EQ(VersionNumber().GetMajor(), 0u);
    const VersionNumber parts(1, 2, 3, 4);
    // Each part has its own decimal place, 1000 + 200 + 30 + 4, so two swapped getters would
    // change the sum.
    EXPECT_EQ(parts.GetMajor() * 1000 + parts.GetMinor() * 100 + parts.GetRelease() * 10 + parts.GetBuild(), 1234u);
}

TEST(VersionNumber, FromFileReadsTheBuiltVersionOrLeavesThePartsAlone)
{
    VersionNumber host;
    ASSERT_TRUE(host.FromFile(TUVIK_HOST_PATH));
    EXPECT_EQ(host, VersionNumber(TUVIK_PROJECT_VERSION_PARTS));

    TempDirectory directory;
    const auto plain = directory.WriteFile("plain.so", "not a library");
    // A file that is no library and a path that does not exist must fail in the same way.
    for (const std::string& path : {plain.string(), directory.FilePath("missing.so").string()}) {
        VersionNumber none;
        EXPECT_FALSE(none.FromFile(path.c_str())) << path;
        EXPECT_STREQ(none.ToString().GetText(), "0.0.0.0");
        // Starting from a set version shows that a failed read keeps the old parts and does not
        // reset them to zero.
        VersionNumber kept(1, 2, 3, 4);
        EXPECT_FALSE(kept.FromFile(path.c_str()));
        EXPECT_EQ(kept, VersionNumber(1, 2, 3, 4));
    }
}

}  // namespace
