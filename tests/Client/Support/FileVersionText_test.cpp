/*
 * Checks that GetFileVersionText turns the version note of an ELF file into dotted text, and that
 * it returns false with an empty text when there is no such note or no file. Most inputs are built
 * in memory and written to a temporary directory first.
 */
#include "Client/Support/FileVersionText.h"

#include "tests/support/ElfFileBuilder.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(const BuiltElf& elf)
{
    return std::string(elf.bytes.begin(), elf.bytes.end());
}

TEST(FileVersionText, KeepsEachPartWhole)
{
    TempDirectory directory;
    struct Case {
        std::array<uint32_t, 4> parts;
        const char* text;
    };
    // Parts above 16 bits once lost their high half in the text.
    const Case cases[] = {
        {{2, 0, 0, 1}, "2.0.0.1"},
        {{65536, 70000, 0, 4294967295u}, "65536.70000.0.4294967295"},
    };
    // Cut to 16 bits, the second case would read 0.4464.0.65535.
    for (const Case& c : cases) {
        const auto path = directory.WriteFile("lib.so", Bytes(BuildElf({VersionNote(c.parts, 0)})));
        NarrowString text("old");
        ASSERT_TRUE(GetFileVersionText(path.c_str(), text));
        EXPECT_STREQ(text.GetText(), c.text);
    }
}

TEST(FileVersionText, FalseAndEmptyWithoutAVersion)
{
    TempDirectory directory;
    const auto noNote = directory.WriteFile("other.so", Bytes(BuildElf({{"GNU", 3, {1, 2, 3, 4}}})));
    for (const std::string& path : {noNote.string(), directory.FilePath("missing").string()}) {
        // Starts with text in it, so the check for emptiness proves that a failed call clears the
        // result.
        NarrowString text("old");
        EXPECT_FALSE(GetFileVersionText(path.c_str(), text)) << path;
        EXPECT_TRUE(text.IsEmpty());
    }
    NarrowString text;
    ASSERT_TRUE(GetFileVersionText(TUVIK_TEST_SERVER_PATH, text));
    EXPECT_FALSE(text.IsEmpty());
}

}  // namespace
