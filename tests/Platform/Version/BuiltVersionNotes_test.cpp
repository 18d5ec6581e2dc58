/*
 * Checks that built binaries carry the project version in an ELF note and that the Windows-style
 * version calls answer from it. The paths and the expected version come from build macros, so the
 * comparison is with real build products. The first tests read the note directly; the later ones
 * fetch a block with the size and fill calls and then query it by path. The running test program,
 * reached through /proc/self/exe, serves as a file without the note.
 */
#include "Platform/Version/ElfVersionNote.h"
#include "Platform/Version/FileVersionInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr std::array<uint32_t, 4> kProjectVersion = {TUVIK_PROJECT_VERSION_PARTS};

TEST(BuiltVersionNotes, ProgramsCarryTheProjectVersion)
{
    FileVersionNote note;
    ASSERT_TRUE(ReadFileVersionNote(TUVIK_HOST_PATH, note));
    EXPECT_EQ(note.parts, kProjectVersion);
    EXPECT_FALSE(note.selfRegister);
}

TEST(BuiltVersionNotes, ServersCarryTheVersionAndTheirFlag)
{
    struct Case {
        const char* path;
        bool selfRegister;
    };
    for (const Case& c : {Case{TUVIK_TEST_SERVER_PATH, true}, Case{TUVIK_UNFLAGGED_SERVER_PATH, false}}) {
        FileVersionNote note;
        ASSERT_TRUE(ReadFileVersionNote(c.path, note)) << c.path;
        EXPECT_EQ(note.parts, kProjectVersion) << c.path;
        EXPECT_EQ(note.selfRegister, c.selfRegister) << c.path;
    }
}

TEST(BuiltVersionNotes, AProgramWithoutTheNoteHasNone)
{
    FileVersionNote note;
    EXPECT_FALSE(ReadFileVersionNote("/proc/self/exe", note));
}

// Asks for the size, then fills a block of that size. Failure of either call gives an empty
// vector, so callers have one condition to check before passing data() on.
std::vector<uint8_t> ReadBlock(const char* path)
{
    const uint32_t size = GetFileVersionInfoSize(path);
    std::vector<uint8_t> block(size);
    if (size == 0 || !GetFileVersionInfo(path, size, block.data()))
        block.clear();
    return block;
}

TEST(FileVersionInfo, TheFixedInfoTranslationAndFlagAsTheCallsAnswerThem)
{
    const std::vector<uint8_t> block = ReadBlock(TUVIK_TEST_SERVER_PATH);
    ASSERT_FALSE(block.empty());
    const void* value = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(FixedFileInfo));
    FixedFileInfo fixed;
    // Copied out, not read through a cast, because a pointer into a byte block promises no
    // alignment for the struct.
    std::memcpy(&fixed, value, sizeof fixed);
    EXPECT_EQ(fixed.signature, kFixedFileInfoSignature);
    EXPECT_EQ((std::array<uint32_t, 4>{fixed.major, fixed.minor, fixed.release, fixed.build}), kProjectVersion);

    ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4u);
    uint16_t translation[2];
    std::memcpy(translation, value, sizeof translation);
    EXPECT_EQ(translation[0], kVersionLanguage);
    EXPECT_EQ(translation[1], kVersionCodePage);

    // The middle part of the key is eight hex digits, four for the language and four for the code
    // page. Keys match in either letter case, but 0407 in place of 0409 finds nothing: there is no
    // fallback to another language.
    EXPECT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904B0\\OLESelfRegister", &value, &length));
    EXPECT_TRUE(VerQueryValue(block.data(), "\\stringfileinfo\\040904b0\\oleselfregister", &value, &length));
    EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\040704B0\\OLESelfRegister", &value, &length));
    EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\040904B0\\FileVersion", &value, &length));

    const std::vector<uint8_t> unflagged = ReadBlock(TUVIK_UNFLAGGED_SERVER_PATH);
    ASSERT_FALSE(unflagged.empty());
    // A cleared flag shows as a missing key, so callers test for presence and not for a value.
    EXPECT_FALSE(VerQueryValue(unflagged.data(), "\\StringFileInfo\\040904B0\\OLESelfRegister", &value, &length));
}

TEST(FileVersionInfo, NoBlockWithoutANoteOrARoomyBuffer)
{
    EXPECT_EQ(GetFileVersionInfoSize("/proc/self/exe"), 0u);
    EXPECT_EQ(GetFileVersionInfoSize("/nonexistent/file"), 0u);
    const uint32_t size = GetFileVersionInfoSize(TUVIK_HOST_PATH);
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> block(size);
    // One byte less than the reported size is already refused.
    EXPECT_FALSE(GetFileVersionInfo(TUVIK_HOST_PATH, size - 1, block.data()));
    const void* value = nullptr;
    uint32_t length = 0;
    // A block that GetFileVersionInfo did not fill is not read as one.
    EXPECT_FALSE(VerQueryValue(block.data(), "\\", &value, &length));
}

}  // namespace
