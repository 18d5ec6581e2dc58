/*
 * Pins down WideString, a UTF-16 string whose copies share one counted buffer until one of them
 * changes. The tests start with buffer sizes and sharing, go on to editing, comparing and
 * searching, and end with conversion, formatting and ownership. Where a call takes a count, -2
 * stands for the whole text up to its terminator or, in Mid, for the rest of the string. Several
 * tests edit one string step by step, so their later checks depend on the earlier calls.
 */
#include "Common/Code/WideString.h"

#include "tests/support/TestPrinters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

WideString Repeat(char16_t c, int32_t count)
{
    return WideString(std::u16string(static_cast<size_t>(count), c));
}

TEST(WideString, EmptyFormsShareTheEmptyBuffer)
{
    WideString released(u"abc");
    released.Release();
    // The casts pick the wide or the narrow constructor, which a bare nullptr would leave
    // ambiguous. Null text, a released string and a Mid that starts past the end must all come
    // back to the one shared empty buffer.
    const WideString cases[] = {WideString(), WideString(static_cast<const char16_t*>(nullptr)),
                                WideString(static_cast<const char*>(nullptr)), released, WideString(u"abc").Mid(5)};
    for (const WideString& s : cases) {
        EXPECT_EQ(s.GetLength(), 0);
        EXPECT_TRUE(s.UsesSharedEmptyBuffer());
        EXPECT_STREQ(s.GetNarrow(), "");
        EXPECT_EQ(s.GetText()[0], 0);
    }
}

TEST(WideString, CapacityClassesFollowTheSize)
{
    struct Case {
        // Size is in bytes with the terminator, so 2 * length + 2. Capacity is the first power of
        // two, from 16 up, that is strictly larger: 6 characters take 14 bytes and fit 16, while 7
        // take exactly 16 and move on to 32.
        int32_t length, size, capacity;
    } cases[] = {{1, 4, 16}, {6, 14, 16}, {7, 16, 32}, {15, 32, 64}, {30, 62, 64}, {31, 64, 128},
                 {1022, 2046, 2048}, {1023, 2048, 4096}, {2047, 4096, 8192}};
    for (const Case& c : cases) {
        const WideString s = Repeat(u'x', c.length);
        EXPECT_EQ(s.GetBufferSize(), c.size) << c.length;
        EXPECT_EQ(s.GetBufferCapacity(), c.capacity) << c.length;
        EXPECT_GT(s.GetBufferCapacity(), s.GetBufferSize());
    }
}

TEST(WideString, ResizeKeepsTextAndCapacityClass)
{
    WideString s(u"abc");
    s.SetLength(6);
    EXPECT_EQ(s.GetBufferCapacity(), 16);
    EXPECT_EQ(s.Mid(0, 3), WideString(u"abc"));
    // Eight characters need 18 bytes, which no longer fit the 16-byte class that six characters
    // (14 bytes) still used. The old text must survive the move, and the terminator must sit at
    // the new end.
    s.SetLength(8);
    EXPECT_EQ(s.GetBufferCapacity(), 32);
    EXPECT_EQ(s.Mid(0, 3), WideString(u"abc"));
    EXPECT_EQ(s.GetText()[8], 0);
    s.SetLength(2);
    EXPECT_EQ(s, WideString(u"ab"));
    // A negative length is ignored and leaves the text as it was, whereas zero gives the buffer up
    // for the shared empty one.
    s.SetLength(-1);
    EXPECT_EQ(s, WideString(u"ab"));
    s.SetLength(0);
    EXPECT_TRUE(s.UsesSharedEmptyBuffer());
}

TEST(WideString, CopiesShareUntilOneChanges)
{
    WideString a(u"shared text");
    WideString b = a;
    EXPECT_TRUE(a.SharesBufferWith(b));
    EXPECT_EQ(a.GetShareCount(), 2);

    // The change must give b a buffer of its own first. That also takes b off the old buffer's
    // count, which falls from 2 to 1.
    b.MakeUpper();
    EXPECT_FALSE(a.SharesBufferWith(b));
    EXPECT_EQ(a, WideString(u"shared text"));
    EXPECT_EQ(b, WideString(u"SHARED TEXT"));
    EXPECT_EQ(a.GetShareCount(), 1);

    WideString c = a;
    c.SetLength(3); // shrinking a shared string copies too
    EXPECT_EQ(a, WideString(u"shared text"));
    EXPECT_EQ(c, WideString(u"sha"));
    // GetBufferAt hands out a writable pointer, so it has to split the shared buffer before
    // returning; otherwise the write below would show up in a as well.
    c = a;
    *c.GetBufferAt(0) = u'S';
    EXPECT_EQ(a, WideString(u"shared text"));
    EXPECT_EQ(c, WideString(u"Shared text"));
}

TEST(WideString, AssignAndAppendHandleTheirOwnText)
{
    WideString s(u"abc");
    // The source is the string's own buffer, so its text and its length must still be good while
    // the string grows.
    s.Append(s.GetText(), -2);
    EXPECT_EQ(s, WideString(u"abcabc"));
    s += s;
    EXPECT_EQ(s, WideString(u"abcabcabcabc"));

    WideString t(u"0123456789");
    // Source and target overlap here: characters 2 to 4 move to the front of the same buffer.
    t.Assign(t.GetText() + 2, 3);
    EXPECT_EQ(t, WideString(u"234"));
    t.Assign(t.GetText(), -2);
    EXPECT_EQ(t, WideString(u"234"));

    WideString grown(u"0123456789abcdef"); // appending its own text across a reallocation
    grown.Append(grown.GetText() + 10, 6);
    EXPECT_EQ(grown, WideString(u"0123456789abcdefabcdef"));
}

TEST(WideString, ConcatenationAndNarrowAppends)
{
    EXPECT_EQ(WideString(u"ab") + WideString(u"cd"), WideString(u"abcd"));
    const WideString b(u"b");
    EXPECT_EQ(WideString() + b, b);
    EXPECT_EQ(b + WideString(), b);
    WideString s;
    s += "narrow";
    s += u" wide";
    EXPECT_EQ(s, WideString(u"narrow wide"));
    EXPECT_TRUE(s.EqualsNarrowText("narrow wide"));
}

TEST(WideString, EqualityFoldsOnlyAsciiLetters)
{
    // The last argument asks for an exact match of case; EqualsNoCase is the folding form.
    EXPECT_FALSE(WideString(u"Abc").Equals(WideString(u"aBC"), true));
    EXPECT_TRUE(WideString(u"Abc").EqualsNoCase(WideString(u"aBC")));
    EXPECT_FALSE(WideString(u"\u00C9").EqualsNoCase(WideString(u"\u00E9")));
    EXPECT_FALSE(WideString(u"[").EqualsNoCase(WideString(u"{"))); // 0x5B vs 0x7B
    // With -2 the other text is measured to its terminator, so lengths 2 and 3 differ. A count of
    // 3 in the next check looks at "abc" alone and ignores the rest of "abcdef". Null text counts
    // as empty.
    EXPECT_FALSE(WideString(u"ab").Equals(u"abc", -2, true));
    EXPECT_TRUE(WideString(u"abc").Equals(u"abcdef", 3, true));
    EXPECT_TRUE(WideString().Equals(nullptr, -2, true));
}

TEST(WideString, OrderIsByLittleEndianBytes)
{
    // Each code unit compares low byte first. U+0100 is stored as 00 01 and "A" as 41 00, so
    // U+0100 sorts before "A" although its code is higher. A text that is a prefix of another
    // sorts first.
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool less;
    } cases[] = {
        {u"ab", u"abc", true},      {u"abc", u"ab", false}, {u"abc", u"abc", false},
        {u"\u0100", u"A", true},    {u"A", u"\u0100", false}, {u"", u"a", true},
        // the low bytes decide before the high bytes, unlike code-unit order
        {u"\u0241", u"\u0142", true},
        {u"\u0142", u"\u0241", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WideString(c.a) < WideString(c.b), c.less) << Utf16ToUtf8Lossy(c.a) << " < "
                                                             << Utf16ToUtf8Lossy(c.b);
}

TEST(WideString, SearchesAnswerMinusTwoWhenAbsent)
{
    const WideString s(u"abcabc");
    EXPECT_EQ(s.Find(WideString(u"bc")), 1);
    EXPECT_EQ(s.Find(WideString(u"x")), kWideNotFound);
    // Empty text is found at the very start, so 0 here is a match and not a failure.
    EXPECT_EQ(s.Find(WideString()), 0);
    EXPECT_EQ(s.ReverseFind('c'), 5);
    EXPECT_EQ(s.ReverseFind('z'), kWideNotFound);
    // A character above 255 never matches through its low byte.
    EXPECT_EQ(WideString(u"x\u0161y").Find(WideString(u"a")), kWideNotFound);
    EXPECT_EQ(WideString(u"x\u0161y").Find(WideString(u"\u0161y")), 1);
}

TEST(WideString, MidClampsItsRange)
{
    const WideString s(u"abcdef");
    EXPECT_EQ(s.Mid(2, -2), WideString(u"cdef"));
    EXPECT_EQ(s.Mid(4, 10), WideString(u"ef"));
    EXPECT_EQ(s.Mid(6, 1), WideString());
    // A negative start gives an empty string and is not moved up to 0, unlike a count that is too
    // long, which is cut at the end.
    EXPECT_EQ(s.Mid(-1, 2), WideString());
    EXPECT_EQ(s.Mid(1, 0), WideString());
    // A range that covers the whole string needs no new text, so the result shares the buffer; one
    // character less forces a copy.
    EXPECT_TRUE(s.Mid(0, 6).SharesBufferWith(s));
    EXPECT_FALSE(s.Mid(0, 5).SharesBufferWith(s));
}

TEST(WideString, NarrowFormKeepsLowBytes)
{
    // Narrow text is widened byte by byte, with 0xE9 becoming U+00E9, and is not decoded as UTF-8.
    const WideString widened("\xE9t\xE9");
    EXPECT_EQ(widened.GetText()[0], 0x00E9);
    EXPECT_STREQ(widened.GetNarrow(), "\xE9t\xE9");
    // U+0141 has the low byte 0x41, which is "A". MakeLower leaves the character alone because it
    // is not an ASCII letter, so the rebuilt narrow form still shows a capital "A".
    WideString s(u"\u0141x");
    EXPECT_STREQ(s.GetNarrow(), "Ax");
    s.MakeLower(); // a change rebuilds the narrow form
    EXPECT_STREQ(s.GetNarrow(), "Ax");
    s.Assign(u"new", -2);
    EXPECT_STREQ(s.GetNarrow(), "new");
}

TEST(WideString, CaseChangesTouchOnlyAsciiLetters)
{
    // The characters "[" and "{" come right after "Z" and "z", so they catch a letter range that
    // is one too wide.
    WideString s(u"aZ\u00e9[{");
    s.MakeUpper();
    EXPECT_EQ(s, WideString(u"AZ\u00e9[{"));
    s.MakeLower();
    EXPECT_EQ(s, WideString(u"az\u00e9[{"));
}

TEST(WideString, ToLongReadsASignedDecimal)
{
    struct Case {
        const char16_t* text;
        int32_t value;
    } cases[] = {
        {u"42", 42},         {u" -7", -7},          {u"abc", 0},           {u"", 0},
        {u"+15xyz", 15},     {u"\t\n 8", 8},        {u"99999999999", INT32_MAX},
        {u"-99999999999", INT32_MIN}, {u"-2147483648", INT32_MIN},
        {u"1\u0131", 1}, // U+0131 has the low byte of '1' and must not be read as a digit
    };
    for (const Case& c : cases)
        EXPECT_EQ(WideString(c.text).ToLong(), c.value) << Utf16ToUtf8Lossy(c.text);
}

TEST(WideString, FormatGrowsItsBufferAndIgnoresTheLocale)
{
    WideString out;
    WideString::Format(out, "%ld", 123456L);
    EXPECT_EQ(out, WideString(u"123456"));

    // A result of 600 characters must arrive whole, down to its last character.
    const std::string long600(600, 'q');
    WideString::Format(out, "%s", long600.c_str());
    EXPECT_EQ(out.GetLength(), 600);
    EXPECT_EQ(out.Mid(599), WideString(u"q"));

    WideString::Format(out, "%.6f %.6f %.6f", 1.5, -0.25, 2.0);
    EXPECT_EQ(out, WideString(u"1.500000 -0.250000 2.000000"));
}

TEST(WideString, DuplicateIsAnIndependentTerminatedCopy)
{
    const WideString s(u"dup");
    // The caller owns this block and has to give it back through FreeDuplicate.
    char16_t* block = s.Duplicate();
    EXPECT_EQ(std::u16string(block), u"dup");
    block[0] = u'X';
    EXPECT_EQ(s, WideString(u"dup"));
    WideString::FreeDuplicate(block);
}

TEST(WideString, TwoTextConstructorTakesCounts)
{
    EXPECT_EQ(WideString(u"abc", 2, u"xyz", 1), WideString(u"abx"));
    EXPECT_EQ(WideString(u"abc", 0, u"xyz", 3), WideString(u"xyz"));
    // Here a negative count adds nothing from the second text.
    EXPECT_EQ(WideString(u"abc", 3, u"xyz", -5), WideString(u"abc"));
}

TEST(WideString, MovedFromStringIsEmptyAndUsable)
{
    WideString a(u"moving");
    WideString b(std::move(a));
    EXPECT_EQ(b, WideString(u"moving"));
    EXPECT_EQ(a.GetLength(), 0); // NOLINT(bugprone-use-after-move)
    a = u"again";
    EXPECT_EQ(a, WideString(u"again"));
}

} // namespace
