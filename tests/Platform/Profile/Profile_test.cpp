/*
 * Checks reading and writing of INI files through functions modelled on the Windows profile calls.
 * A test puts exact bytes into test.ini in a temporary directory, or leaves the file missing, then
 * calls the functions with its path and compares the answer or the file's new bytes. Two helpers
 * do the text reads and prefill their buffers with 'X', so that a closing zero the call failed to
 * write is noticed.
 */
#include "Platform/Profile/Profile.h"
#include "Platform/Profile/ProfileFile.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own directory and
// without a test.ini.
class ProfileTest : public ::testing::Test {
protected:
    std::string Write(std::string_view bytes) { return directory_.WriteFile("test.ini", bytes).string(); }
    std::string Path() const { return directory_.FilePath("test.ini").string(); }
    std::string Contents() const { return TempDirectory::ReadFile(directory_.FilePath("test.ini")); }

    static std::string Get(const char* section, const char* key, const std::string& file,
                           const char* defaultText = "(default)", uint32_t size = 260)
    {
        // One byte more than the call is told about, so that buffer[count] stays inside the buffer
        // even for a count equal to size.
        std::vector<char> buffer(size + 1, 'X');
        const uint32_t count = GetPrivateProfileString(section, key, defaultText, buffer.data(), size, file.c_str());
        // The count leaves out the closing zero, which must stand right behind the text.
        EXPECT_EQ(buffer[count], '\0');
        return std::string(buffer.data(), count);
    }
    // A list answer with its zeros, as the bytes the call counted plus the
    // closing zero it promises.
    static std::string List(const char* section, const std::string& file, uint32_t size = 4096)
    {
        // Here the buffer has exactly the size the call is told. Reading count + 1 bytes therefore
        // relies on a count of at most size - 1.
        std::vector<char> buffer(size, 'X');
        const uint32_t count = GetPrivateProfileString(section, nullptr, "", buffer.data(), size, file.c_str());
        return std::string(buffer.data(), count + 1);
    }

    TempDirectory directory_;
};

TEST_F(ProfileTest, ReadsValuesAsTheWindowsFunctionsDo)
{
    // The three kinds of line end are mixed on purpose: \r\n, \n and a lone \r. A second [version]
    // section repeats the first one's name in another case, and its keys must stay unseen.
    const std::string file = Write("; comment\r\n"
                                   "orphan=before any section\n"
                                   "[Version]\r\n"
                                   "  FileVersion =  1  \r\n"
                                   "InstallVersion=2.0.0.1\n"
                                   "Quoted=\"  spaced  \"\n"
                                   "Single='x'\n"
                                   "Unmatched=\"x'\n"
                                   "Empty=\n"
                                   "NoEquals\n"
                                   "Dup=first\n"
                                   "dup=second\n"
                                   "[ Other ]\r"
                                   "Key=other\r"
                                   "[version]\n"
                                   "Late=seen only in the first section\n"
                                   "Last=no newline at the end");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Blanks around names and values are dropped. One matching pair of quotes is taken off and the
    // blanks inside it stay, while an unmatched pair is kept as text. Of two equal keys the first
    // wins. "Empty=" is a key with an empty value, but a line without = is no key and gives the
    // default.
    const Case cases[] = {
        {"Version", "FileVersion", "1"},
        {"VERSION", "fileversion", "1"},
        {"Version", "InstallVersion", "2.0.0.1"},
        {"Version", "Quoted", "  spaced  "},
        {"Version", "Single", "x"},
        {"Version", "Unmatched", "\"x'"},
        {"Version", "Empty", ""},
        {"Version", "NoEquals", "(default)"},
        {"Version", "Dup", "first"},
        {"Version", "Late", "(default)"},
        {"Version", "Last", "(default)"},
        {"version", "Last", "(default)"},
        {"Other", "key", "other"},
        {" Other\t", "  Key ", "other"},
        {"Missing", "Key", "(default)"},
        {"", "orphan", "(default)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(c.section, c.key, file), c.expected) << c.section << "/" << c.key;
    // The default text loses its trailing blanks but keeps the leading ones, and a null default
    // counts as an empty text.
    EXPECT_EQ(Get("Version", "Nothing", file, "  trailing blanks  "), "  trailing blanks");
    EXPECT_EQ(Get("Version", "Nothing", file, nullptr), "");
    EXPECT_EQ(Get("Version", "x", "/nonexistent/dir/file.ini"), "(default)");
}

TEST_F(ProfileTest, TheLastLineIsReadWithoutANewline)
{
    const std::string file = Write("[S]\nA=1\nB=last");
    EXPECT_EQ(Get("S", "B", file), "last");
    // The key exists but its value has no digits, so the answer is 0 and not the default 7.
    EXPECT_EQ(GetPrivateProfileInt("S", "B", 7, file.c_str()), 0);
}

TEST_F(ProfileTest, NumbersReadTheirDecimalPrefix)
{
    const std::string file = Write("[N]\nPlain=42\nSigned=-5\nTail=12abc\nWord=abc\nHuge=99999999999\n"
                                   "Low=-99999999999\nQuoted=\"7\"\n");
    struct Case {
        const char* key;
        int32_t expected;
    };
    // Reading stops at the first character that is no digit, so 12abc gives 12 and abc gives 0.
    // Numbers past 32 bits stop at the nearest limit: 99999999999 becomes INT32_MAX. Only the
    // missing key yields the default 1.
    const Case cases[] = {{"Plain", 42},     {"Signed", -5},        {"Tail", 12},  {"Word", 0},
                          {"Huge", INT32_MAX}, {"Low", INT32_MIN}, {"Quoted", 7}, {"Missing", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileInt("N", c.key, 1, file.c_str()), c.expected) << c.key;
}

TEST_F(ProfileTest, ListsSectionsAndKeysWithTheirZeros)
{
    // The entry without a name, the second [one] and the section without a name must all be left
    // out of the lists.
    const std::string file = Write("[One]\nA=1\nb=2\n=no name\n[Two]\n[one]\nC=3\n[]\n");
    // Each name ends in a zero and one more closes the list. The count leaves out the last one: A,
    // zero, b, zero make 4, and List returns 5 bytes.
    EXPECT_EQ(List("One", file), std::string("A\0b\0\0", 5));
    // A section without keys and a missing section look alike: a count of 0 and a single zero.
    EXPECT_EQ(List("Two", file), std::string("\0", 1));
    EXPECT_EQ(List("Missing", file), std::string("\0", 1));
    EXPECT_EQ(List(nullptr, file), std::string("One\0Two\0\0", 9));
    char names[64];
    EXPECT_EQ(GetPrivateProfileSectionNames(names, sizeof(names), file.c_str()), 8u);
}

TEST_F(ProfileTest, ShortBuffersCutAsWindowsDoes)
{
    const std::string file = Write("[Section]\nKeyOne=value\nKeyTwo=x\n");
    // Room for 4 bytes holds 3 characters and the closing zero.
    EXPECT_EQ(Get("Section", "KeyOne", file, "", 4), "val");
    EXPECT_EQ(Get("Section", "KeyOne", file, "", 1), "");
    char zero = 'X';
    // With size 0 there is no room even for the zero, so the byte must stay as it was.
    EXPECT_EQ(GetPrivateProfileString("Section", "KeyOne", "", &zero, 0, file.c_str()), 0u);
    EXPECT_EQ(zero, 'X');

    // "KeyOne\0KeyTwo\0\0" needs 15 bytes; 10 cut the list inside the second
    // name and end it with two zeros.
    char list[10];
    std::fill(std::begin(list), std::end(list), 'X');
    // A cut list counts size - 2: here 8, made of the 7 bytes of "KeyOne" with its zero and a
    // single K.
    EXPECT_EQ(GetPrivateProfileString("Section", nullptr, "", list, sizeof(list), file.c_str()), 8u);
    EXPECT_EQ(std::string(list, 10), std::string("KeyOne\0K\0\0", 10));
    // "KeyOne\0" fills all but the two closing bytes of 9: the next name
    // does not fit, so the list ends there.
    char nine[9];
    EXPECT_EQ(GetPrivateProfileString("Section", nullptr, "", nine, sizeof(nine), file.c_str()), 7u);
    EXPECT_EQ(std::string(nine, 9), std::string("KeyOne\0\0\0", 9));
    char eight[8];
    // 8 bytes leave 6 ahead of the two closing zeros, just enough for KeyOne, whose own zero is
    // not counted then.
    EXPECT_EQ(GetPrivateProfileString("Section", nullptr, "", eight, sizeof(eight), file.c_str()), 6u);
    EXPECT_EQ(std::string(eight, 8), std::string("KeyOne\0\0", 8));
    // Two names of 6 with their zeros make 14 bytes, and the closing zero makes 15. Nothing is
    // cut, so the count is size - 1 and not size - 2.
    char exact[15];
    EXPECT_EQ(GetPrivateProfileString("Section", nullptr, "", exact, sizeof(exact), file.c_str()), 14u);
    EXPECT_EQ(std::string(exact, 15), std::string("KeyOne\0KeyTwo\0\0", 15));
}

TEST_F(ProfileTest, HostileBytesAreReadSafely)
{
    std::string hugeLine = "[S]\nK=" + std::string(1 << 20, 'v') + "\nAfter=ok";
    std::string file = Write(hugeLine);
    // The value of 1048576 characters is cut to the default buffer of 260 less its zero, and the
    // line after it must still be found.
    EXPECT_EQ(Get("S", "K", file).size(), 259u);
    EXPECT_EQ(Get("S", "After", file), "ok");

    // The length 24 keeps the zeros inside the string, which would otherwise end at the first. A
    // zero ends the text of its line: K reads as ab, and Z is cut ahead of its = and so is no key.
    file = Write(std::string("[S]\nK=ab\0cd\nZ\0=1\nNext=2\n", 24));
    EXPECT_EQ(Get("S", "K", file), "ab");
    EXPECT_EQ(Get("S", "Z", file), "(default)");
    EXPECT_EQ(Get("S", "Next", file), "2");

    // A header without its closing bracket takes the rest of the line as its name.
    file = Write("[unterminated\nK=1\n[\n[]]\n");
    EXPECT_EQ(Get("unterminated", "K", file), "1");

    // One byte past the limit: reads find nothing, and a write is refused.
    file = Write(std::string(kMaxProfileFileBytes + 1, '\n'));
    EXPECT_EQ(Get("S", "K", file), "(default)");
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", file.c_str()));
}

TEST_F(ProfileTest, WritesAddReplaceAndDelete)
{
    const std::string file = Path();
    EXPECT_TRUE(WritePrivateProfileString("Files", "/a/b", "0", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Files", "/a/c", "1", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Directories", "/a", "", file.c_str()));
    // The entry is found without regard to case. Only its value changes; section and key keep
    // their first spelling.
    EXPECT_TRUE(WritePrivateProfileString("FILES", "/A/B", "3", file.c_str()));
    EXPECT_EQ(Contents(), "[Files]\r\n/a/b=3\r\n/a/c=1\r\n[Directories]\r\n/a=\r\n");

    // A null value deletes the key, and deleting a missing key still succeeds. A null key, further
    // down, deletes the whole section with its header.
    EXPECT_TRUE(WritePrivateProfileString("Files", "/a/c", nullptr, file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("Files", "/missing", nullptr, file.c_str()));
    EXPECT_EQ(Contents(), "[Files]\r\n/a/b=3\r\n[Directories]\r\n/a=\r\n");
    EXPECT_TRUE(WritePrivateProfileString("files", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(Contents(), "[Directories]\r\n/a=\r\n");
}

TEST_F(ProfileTest, WritesKeepTheOtherLinesAndTheirLineEnds)
{
    // New lines take the file's \n and not the \r\n of a new file. They go behind the section's
    // last entry, so z lands ahead of the blank line and the comment that lead to [B]. The unended
    // y=2 gets a line end before w is added.
    const std::string file = Write("; header\n[A]\nx=1\n\n; about B\n[B]\ny=2");
    EXPECT_TRUE(WritePrivateProfileString("A", "z", "3", file.c_str()));
    EXPECT_TRUE(WritePrivateProfileString("B", "w", "4", file.c_str()));
    EXPECT_EQ(Contents(), "; header\n[A]\nx=1\nz=3\n\n; about B\n[B]\ny=2\nw=4\n");
}

TEST_F(ProfileTest, WritesThatWouldBreakTheFileAreRefused)
{
    const std::string file = Write("[S]\nK=1\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Each of these would read back as something else: a line break starts a new line, = splits
    // the key early, a leading [ or ; makes a header or a comment, and ] ends the section name too
    // soon. Empty and blank names are refused as well.
    const Case cases[] = {
        {"S", "K", "two\nlines"}, {"S", "K", "cr\r"},   {"S", "a=b", "v"}, {"S", "", "v"},
        {"S", "  ", "v"},         {"S", "[T]", "v"},    {"S", ";c", "v"},  {"a]b", "K", "v"},
        {"", "K", "v"},           {nullptr, "K", "v"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str())) << c.key << "=" << c.value;
    EXPECT_EQ(Contents(), "[S]\nK=1\n");
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", "/nonexistent/dir/file.ini"));
}

TEST_F(ProfileTest, AReplacedFileKeepsItsPermissions)
{
    const std::string file = Write("[S]\nK=1\n");
    // A new file gets 0644 under the common umask of 022, so a write that lost the old mode would
    // show.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    EXPECT_TRUE(WritePrivateProfileString("S", "K", "2", file.c_str()));
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

} // namespace
