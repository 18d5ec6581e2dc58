/*
 * Checks the conversions between UTF-16 and UTF-8, both the strict ones that report failure and
 * the lossy one that substitutes U+FFFD.
 */
#include "Common/Code/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, RoundTripsEveryPlane)
{
    // One character for each UTF-8 length from one to four bytes; the last of them is a surrogate
    // pair in UTF-16.
    const std::u16string text = u"a\u00e9\u20ac\U0001F600z";
    std::string utf8;
    ASSERT_TRUE(TryUtf16ToUtf8(text, utf8));
    EXPECT_EQ(utf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    std::u16string back;
    ASSERT_TRUE(TryUtf8ToUtf16(utf8, back));
    EXPECT_EQ(back, text);
}

TEST(Utf8, UnpairedSurrogatesAreRefusedOrReplaced)
{
    std::string out;
    for (const std::u16string& bad : {std::u16string(u"a\xD800"), std::u16string(u"\xDC00z"),
                                      std::u16string(u"\xD800\xD800")}) {
        EXPECT_FALSE(TryUtf16ToUtf8(bad, out));
    }
    EXPECT_EQ(Utf16ToUtf8Lossy(std::u16string(u"a\xD800z")), "a\xEF\xBF\xBDz");
}

TEST(Utf8, MalformedInputIsRefused)
{
    std::u16string out;
    // Among these are overlong forms, an encoded surrogate, a value just above U+10FFFF and a
    // sequence cut short after valid text.
    for (const char* bad : {"\x80", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF",
                            "ok\xE2\x82"}) {
        EXPECT_FALSE(TryUtf8ToUtf16(bad, out)) << bad;
    }
}

} // namespace
