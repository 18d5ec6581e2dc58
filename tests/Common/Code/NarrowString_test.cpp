/*
 * Exercises the byte string class NarrowString: copying, conversion from wide text, searching,
 * cutting, comparing, number reading, formatting and loading from a string table, then the path
 * helpers that ask the system. Most tests build a string, apply one operation and compare the text
 * or length, often from a table of cases. Recurring themes are null pointers taken as empty text,
 * positions clamped instead of rejected, and arguments that point into the string being changed.
 * The temporary path test changes the process environment and puts it back.
 */
#include "Common/Code/NarrowString.h"

#include "Platform/Resources/StringTable.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

TEST(NarrowString, CopiesAreDeep)
{
    // Changing b after the copy must not show in a, and emptying b after the assignment must not
    // either; shared buffers would fail here.
    NarrowString a("abc");
    NarrowString b(a);
    b += "d";
    b.MakeUpper();
    EXPECT_STREQ(a.GetText(), "abc");
    EXPECT_STREQ(b.GetText(), "ABCD");
    a = b;
    b.Empty();
    EXPECT_STREQ(a.GetText(), "ABCD");
    EXPECT_TRUE(b.IsEmpty());
}

TEST(NarrowString, NullTextsGiveTheEmptyString)
{
    // The casts pick the narrow or the wide constructor; a bare nullptr would fit both.
    EXPECT_TRUE(NarrowString(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_TRUE(NarrowString(static_cast<const char16_t*>(nullptr)).IsEmpty());
    NarrowString text("x");
    text = static_cast<const char*>(nullptr);
    EXPECT_STREQ(text.GetText(), "");
}

TEST(NarrowString, WideTextConvertsToUtf8)
{
    struct Case {
        const char16_t* wide;
        const char* narrow;
    };
    // U+1F600 is a surrogate pair in UTF-16 and becomes four bytes. The lone surrogate D800
    // becomes EF BF BD, the UTF-8 form of the replacement character U+FFFD.
    const Case cases[] = {
        {u"plain", "plain"},
        {u"a\u00e9\u20ac", "a\xC3\xA9\xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {u"a\xD800z", "a\xEF\xBF\xBDz"}, // an unpaired surrogate has no form
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(NarrowString(c.wide).GetText(), c.narrow);
        NarrowString assigned("old");
        assigned = c.wide;
        EXPECT_STREQ(assigned.GetText(), c.narrow);
    }
}

TEST(NarrowString, AssigningItsOwnTextKeepsIt)
{
    NarrowString text("same");
    // The source pointer is the string's own buffer, so the assignment must not free or clear that
    // buffer before it has read it.
    text = text.GetText();
    EXPECT_STREQ(text.GetText(), "same");
    const NarrowString& alias = text;
    text = alias;
    EXPECT_STREQ(text.GetText(), "same");
}

TEST(NarrowString, IndexesOutsideTheTextReadZero)
{
    const NarrowString text("abc");
    EXPECT_EQ(text.GetAt(0), 'a');
    EXPECT_EQ(text[2], 'c');
    // Index 3 is just past the last character; the extreme values check that the range test does
    // not overflow.
    for (int32_t index : {-1, 3, 4, INT32_MAX, INT32_MIN})
        EXPECT_EQ(text.GetAt(index), '\0') << index;
}

TEST(NarrowString, FindsCharactersAndTexts)
{
    // A negative start counts as 0. An empty text is found at the end, position 6, but not beyond
    // it at 7. The terminating zero is not part of the text, so searching for it gives -1.
    const NarrowString text("abcdef");
    EXPECT_EQ(text.Find('c'), 2);
    EXPECT_EQ(text.Find('c', 2), 2);
    EXPECT_EQ(text.Find('c', 3), -1);
    EXPECT_EQ(text.Find('c', 6), -1);
    EXPECT_EQ(text.Find('c', -5), 2);
    EXPECT_EQ(text.Find('x'), -1);
    EXPECT_EQ(text.Find('\0'), -1);
    EXPECT_EQ(text.Find("cd"), 2);
    EXPECT_EQ(text.Find("cd", 3), -1);
    EXPECT_EQ(text.Find("", 6), 6);
    EXPECT_EQ(text.Find("", 7), -1);
    EXPECT_EQ(text.Find("f", INT32_MAX), -1);
    EXPECT_EQ(text.Find(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(NarrowString("C:\\a\\b").ReverseFind('\\'), 4);
    EXPECT_EQ(text.ReverseFind('x'), -1);
    EXPECT_EQ(text.ReverseFind('\0'), -1);
}

TEST(NarrowString, SubstringsClampToTheText)
{
    struct Case {
        const char* what;
        NarrowString result;
        const char* expected;
    };
    const NarrowString text("abcdef");
    // A negative start moves to 0 while the count stays as given, so Mid(-3, 2) is "ab" and not
    // empty. With INT32_MAX for both start and count, their sum would overflow 32 bits, so
    // clamping must not depend on adding them.
    const Case cases[] = {
        {"Mid(2, 100)", text.Mid(2, 100), "cdef"},
        {"Mid(2, 2)", text.Mid(2, 2), "cd"},
        {"Mid(2)", text.Mid(2), "cdef"},
        {"Mid(10)", text.Mid(10), ""},
        {"Mid(6)", text.Mid(6), ""},
        {"Mid(-3, 2)", text.Mid(-3, 2), "ab"},
        {"Mid(1, -1)", text.Mid(1, -1), ""},
        {"Mid(INT32_MAX, INT32_MAX)", text.Mid(INT32_MAX, INT32_MAX), ""},
        {"Mid(1, INT32_MAX)", text.Mid(1, INT32_MAX), "bcdef"},
        {"Left(3)", text.Left(3), "abc"},
        {"Left(-1)", text.Left(-1), ""},
        {"Left(100)", text.Left(100), "abcdef"},
        {"Right(2)", text.Right(2), "ef"},
        {"Right(-1)", text.Right(-1), ""},
        {"Right(INT32_MAX)", text.Right(INT32_MAX), "abcdef"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.result.GetText(), c.expected) << c.what;
}

TEST(NarrowString, ComparesBytesWithAndWithoutCase)
{
    struct Case {
        const char* a;
        const char* b;
        int32_t compare;
        int32_t compareNoCase;
    };
    // Results are exactly -1, 0 or 1, and a null text compares as an empty one. "A" (0x41) sorts
    // before "_" (0x5F), but lowered to "a" (0x61) it sorts after, so the two comparisons disagree
    // on that row.
    const Case cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "abd", -1, -1},
        {"abcd", "abc", 1, 1},
        {"ABC", "abc", -1, 0},
        {"abc", nullptr, 1, 1},
        {"", nullptr, 0, 0},
        {"", "", 0, 0},
        {"\xE9", "a", 1, 1},        // bytes compare unsigned
        {"A", "_", -1, 1},          // without case, letters compare lowered
        {"\xC9", "\xE9", -1, -1},   // only 'A' to 'Z' fold
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NarrowString(c.a).Compare(c.b), c.compare) << c.a;
        EXPECT_EQ(NarrowString(c.a).CompareNoCase(c.b), c.compareNoCase) << c.a;
    }
}

TEST(NarrowString, CaseAndSpaceIgnoreTheLocale)
{
    // The bytes E9 and A0 are a letter and a space in Latin-1, yet they are neither raised nor
    // trimmed. TrimRight therefore stops at A0 and keeps the plain space in front of it.
    NarrowString text("\t\n\v\f\r abc\xE9z \xA0\r\n");
    text.TrimLeft();
    EXPECT_STREQ(text.GetText(), "abc\xE9z \xA0\r\n");
    text.TrimRight();
    EXPECT_STREQ(text.GetText(), "abc\xE9z \xA0");
    text.MakeUpper();
    EXPECT_STREQ(text.GetText(), "ABC\xE9Z \xA0");
    NarrowString blank(" \t ");
    blank.TrimRight();
    EXPECT_TRUE(blank.IsEmpty());
}

TEST(NarrowString, ToLongReadsDecimalAndSaturates)
{
    struct Case {
        const char* text;
        int32_t value;
    };
    // Reading stops at the first character that is no decimal digit, so "0x10" gives 0. A sign
    // must be followed directly by a digit, which makes "- 5" give 0 too. Values beyond 32 bits
    // stop at the nearest limit.
    const Case cases[] = {
        {"42", 42}, {" -7", -7}, {"+8", 8}, {"abc", 0}, {"", 0}, {"12abc", 12}, {"0x10", 0},
        {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX}, {"99999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN}, {"-99999999999999999999", INT32_MIN}, {"- 5", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NarrowString(c.text).ToLong(), c.value) << c.text;
}

TEST(NarrowString, AppendsAndConcatenates)
{
    NarrowString text("ab");
    text += NarrowString("cd");
    text += "ef";
    text += 'g';
    // A zero character and a null text add nothing, so the length stays 7.
    text += '\0';
    text += static_cast<const char*>(nullptr);
    EXPECT_STREQ(text.GetText(), "abcdefg");
    EXPECT_EQ(text.GetLength(), 7);
    // Here and with half below, the appended text lies in the buffer that has to grow, so it must
    // still be readable after the growth.
    text += text;
    EXPECT_STREQ(text.GetText(), "abcdefgabcdefg");
    NarrowString half("xy");
    half += half.GetText();
    EXPECT_STREQ(half.GetText(), "xyxy");

    const NarrowString a("a");
    EXPECT_STREQ((a + NarrowString("b")).GetText(), "ab");
    EXPECT_STREQ((a + "c").GetText(), "ac");
    EXPECT_STREQ(("d" + a).GetText(), "da");
}

TEST(NarrowString, FormatsWhateverTheLength)
{
    NarrowString out;
    NarrowString::Format(out, "%ld", 123456L);
    EXPECT_STREQ(out.GetText(), "123456");
    // The length must match exactly at every size, so output cannot be cut at some fixed buffer
    // size.
    for (int length : {99, 100, 101, 1000, 100000}) {
        NarrowString::Format(out, "%s", std::string(static_cast<size_t>(length), 'x').c_str());
        EXPECT_EQ(out.GetLength(), length);
        EXPECT_EQ(out.Find('y'), -1);
    }
}

TEST(NarrowString, FormatsNumbersInTheCLocale)
{
    NarrowString out;
    // -0.25 is exactly halfway and rounds to the even digit, -0.2.
    NarrowString::Format(out, "%.6f %.1f", 1.5, -0.25);
    EXPECT_STREQ(out.GetText(), "1.500000 -0.2");
}

TEST(NarrowString, FormatMayReadItsOwnOutput)
{
    NarrowString out(std::string(150, 'a').c_str());
    // Both arguments point into the output string, so the result must be complete before the old
    // text is replaced: 150 + 1 + 150 = 301 characters.
    NarrowString::Format(out, "%s|%s", out.GetText(), out.GetText());
    EXPECT_EQ(out.GetLength(), 301);
    EXPECT_EQ(out.Find('|'), 150);
}

TEST(NarrowString, FormatEndsAtAZeroAndEmptiesOnARefusedFormat)
{
    NarrowString out;
    // The %c writes a zero byte after "ab"; the string ends there and "de" is lost, keeping the
    // length equal to what a C string reader sees.
    NarrowString::Format(out, "ab%cde", 0);
    EXPECT_STREQ(out.GetText(), "ab");
    EXPECT_EQ(out.GetLength(), 2);
    // A wide character with no form in the "C" locale makes the formatter fail.
    out = "old";
    NarrowString::Format(out, "%ls", L"\u00e9");
    EXPECT_TRUE(out.IsEmpty());
}

// The two-byte character takes offsets 510 and 511, so a limit of 511 bytes falls in its middle.
// This string must stand before kEntries, which takes its pointer during initialization.
const std::string kLongEntry = std::string(510, 'x') + "\xC3\xA9" + "tail";

// An entry with a null text still counts as found and loads as empty, whereas an absent number
// such as 101 makes the load fail.
const StringTableEntry kEntries[] = {
    {100, "TuvikClient"},
    {7, ""},
    {8, kLongEntry.c_str()},
    {9, nullptr},
};
const StringTable kTable(kEntries);

TEST(NarrowString, LoadsStringsByIdFromAModule)
{
    // The text is set back to "old" before most calls, so an empty result proves that the call
    // cleared it. A failed load clears it as well.
    NarrowString text("old");
    EXPECT_TRUE(text.LoadString(&kTable, 100));
    EXPECT_STREQ(text.GetText(), "TuvikClient");
    EXPECT_TRUE(text.LoadString(&kTable, 7));
    EXPECT_TRUE(text.IsEmpty());
    text = "old";
    EXPECT_TRUE(text.LoadString(&kTable, 9));
    EXPECT_TRUE(text.IsEmpty());
    text = "old";
    EXPECT_FALSE(text.LoadString(&kTable, 101));
    EXPECT_TRUE(text.IsEmpty());
    text = "old";
    EXPECT_FALSE(text.LoadString(nullptr, 100));
    EXPECT_TRUE(text.IsEmpty());
}

TEST(NarrowString, LoadedStringsStopAt511BytesOnACharacterBoundary)
{
    NarrowString text;
    EXPECT_TRUE(text.LoadString(&kTable, 8));
    // Byte 511 would split the two-byte character at 510; it goes whole.
    EXPECT_EQ(text.GetLength(), 510);
    EXPECT_EQ(text.Find('\xC3'), -1);

    // With one-byte characters no boundary gets in the way, so the full 511 bytes remain.
    const std::string ascii(600, 'y');
    const StringTableEntry entries[] = {{1, ascii.c_str()}};
    const StringTable table(entries);
    EXPECT_TRUE(text.LoadString(&table, 1));
    EXPECT_EQ(text.GetLength(), 511);
}

TEST(NarrowString, TrimsOneTrailingSeparator)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // One separator goes, not a run: "/tmp//" keeps its first. A text that is just a separator
    // stays, since removing it would turn the root into an empty path.
    const Case cases[] = {
        {"C:\\dir\\", "C:\\dir"}, {"C:\\dir", "C:\\dir"}, {"", ""},
        {"/tmp/", "/tmp"}, {"/tmp//", "/tmp/"}, {"/", "/"}, {"\\", "\\"},
    };
    for (const Case& c : cases) {
        NarrowString text(c.text);
        text.TrimTrailingBackslash();
        EXPECT_STREQ(text.GetText(), c.expected) << c.text;
    }
}

TEST(NarrowString, DirectoryPartEndsWithTheLastSeparator)
{
    struct Case {
        const char* path;
        const char* directory;
    };
    // Both slashes count as separators and the last of either kind decides: "a/b\c" is cut after
    // the backslash. Without a separator the directory is empty.
    const Case cases[] = {
        {"C:\\Dir\\Sub\\file.txt", "C:\\Dir\\Sub\\"},
        {"/usr/lib/libQxengine.so", "/usr/lib/"},
        {"/usr/lib/", "/usr/lib/"},
        {"/file", "/"},
        {"file.txt", ""},
        {"", ""},
        {"a/b\\c", "a/b\\"},
    };
    for (const Case& c : cases) {
        const PathString directory = NarrowString(c.path).GetDirectoryPart();
        EXPECT_STREQ(directory.GetText(), c.directory) << c.path;
    }
}

TEST(NarrowString, TempPathAndModuleFileNameComeFromTheSystem)
{
    const char* saved = std::getenv("TMPDIR");
    // The value is copied because setenv may invalidate the pointer that getenv returned;
    // afterwards that pointer only tells whether the variable was set.
    const std::string previous = saved ? saved : "";
    setenv("TMPDIR", "/var/tmp/narrow", 1);
    NarrowString path("old");
    path.SetTempPath();
    EXPECT_STREQ(path.GetText(), "/var/tmp/narrow/");
    if (saved)
        setenv("TMPDIR", previous.c_str(), 1);
    else
        unsetenv("TMPDIR");

    // readlink writes no terminating zero, so the array starts zeroed and its last byte is held
    // back.
    std::array<char, PATH_MAX> program{};
    ASSERT_GT(readlink("/proc/self/exe", program.data(), program.size() - 1), 0);
    path.SetModuleFileName();
    EXPECT_STREQ(path.GetText(), program.data());
}

} // namespace
