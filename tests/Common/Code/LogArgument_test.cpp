/*
 * Formats log texts from a char16_t format and typed arguments, and compares the result with the
 * expected text. A small variadic helper wraps the values into LogArgument items and calls
 * FormatLogText. Values that do not match their conversion, or are absent, come out as a marker in
 * the text instead of an error.
 */
#include "Common/Code/LogArgument.h"

#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <typename... Args>
std::u16string Format(const char16_t* format, const Args&... args)
{
    // Without arguments the items array would have no elements, which C++ does not allow, so an
    // empty list is passed.
    if constexpr (sizeof...(Args) == 0) {
        return std::u16string(FormatLogText(format, LogArgumentList{}).View());
    } else {
        const LogArgument items[] = {LogArgument(args)...};
        // The view is copied into a string at once, because the formatted result is a temporary
        // that ends with this statement.
        return std::u16string(FormatLogText(format, LogArgumentList{items, sizeof...(Args)}).View());
    }
}

TEST(FormatLogText, ConversionsOfTheCallSites)
{
    // 2.25 lies exactly between 2.2 and 2.3 and goes to the even digit, 2.2.
    EXPECT_EQ(Format(u"%ld items", 42), u"42 items");
    EXPECT_EQ(Format(u"%d/%i", -3, int64_t{7}), u"-3/7");
    EXPECT_EQ(Format(u"id=%08X", 0x80042905u), u"id=80042905");
    EXPECT_EQ(Format(u"%x", -1), u"ffffffff"); // 32 bits unless asked for more
    EXPECT_EQ(Format(u"%I64x %llu", int64_t{-1}, uint64_t{1} << 40), u"ffffffffffffffff 1099511627776");
    EXPECT_EQ(Format(u"%.1f|%.6f", 2.25, 0.5f), u"2.2|0.500000"); // C locale decimal point
    EXPECT_EQ(Format(u"%s and %S", u"wide", "narrow"), u"wide and narrow");
    EXPECT_EQ(Format(u"%s", WideString(u"\u00e9t\u00e9")), u"\u00e9t\u00e9");
    EXPECT_EQ(Format(u"[%5s|%-4s|%.2s]", u"ab", u"c", u"xyz"), u"[   ab|c   |xy]");
    EXPECT_EQ(Format(u"100%%"), u"100%");
    EXPECT_EQ(Format(u"%c", 'Z'), u"Z");
}

TEST(FormatLogText, MismatchesAndMissingValuesPrintAMarker)
{
    EXPECT_EQ(Format(u"%s", 5), u"<?>");
    EXPECT_EQ(Format(u"%ld", u"text"), u"<?>");
    EXPECT_EQ(Format(u"%f", 3), u"<?>");
    EXPECT_EQ(Format(u"%ld and %ld", 1), u"1 and <?>");
    EXPECT_EQ(Format(u"cut %l"), u"cut <?>");
    EXPECT_EQ(Format(u"odd %q", 1), u"odd <?>");
    EXPECT_EQ(Format(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)");
    // Huge widths are bounded rather than obeyed.
    EXPECT_LE(Format(u"%99999999d", 1).size(), 1000u);
}

} // namespace
