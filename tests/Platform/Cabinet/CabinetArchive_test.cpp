/*
 * Opens cabinet files, compares their entry lists and extracts entries into files. Ordinary
 * cabinets come from the gcab tool; a builder makes those with attributes, names or sizes chosen
 * by the test. Open separates files it cannot read, damaged cabinets and cabinets refused for
 * their names or declared sizes. An opened cabinet can still fail later, because missing or
 * corrupted data comes to light when an entry is extracted.
 */
#include "Platform/Cabinet/CabinetArchive.h"
#include "Platform/Cabinet/CabinetLimits.h"

#include "tests/support/CabinetFileBuilder.h"
#include "tests/support/GcabCabinet.h"
#include "tests/support/TempDirectory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Extracts the entry into a file of the directory and reads it back; none
// when the extraction failed.
std::optional<std::string> ExtractEntry(CabinetArchive& archive, size_t index, const TempDirectory& directory)
{
    // Every extraction in a test uses this same file. O_TRUNC empties it first, so a short entry
    // taken after a long one does not keep the tail of the long one.
    const std::filesystem::path path = directory.FilePath("extracted");
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return std::nullopt;
    const bool extracted = archive.ExtractTo(index, file);
    close(file);
    // After a failure the file is not looked at, so whatever was written before the error cannot
    // pass for a result.
    if (!extracted)
        return std::nullopt;
    return TempDirectory::ReadFile(path);
}

// Makes test data whose 256-byte stretches differ. The term i * 7 alone would repeat every 256
// bytes; i / 251 shifts it a little further each time. Byte 0 is 0, while byte 256 is (1792 + 1) &
// 0xFF = 1, so a block that is lost, repeated or out of place changes the result.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// The parameter goes to gcab as the compression choice, so each test runs on a stored and on a
// compressed cabinet.
class GcabArchives : public testing::TestWithParam<bool> {};

TEST_P(GcabArchives, ListAndExtractEveryEntryWithItsStamp)
{
    TempDirectory directory;
    const std::string large = Pattern(100000);  // several data blocks
    const auto cabinet = MakeGcabCabinet(directory, "test.cab",
                                         {{"a.txt", "hello\n", 1614834368}, {"Large.bin", large, std::nullopt}, {"empty", "", std::nullopt}},
                                         GetParam());
    ASSERT_FALSE(cabinet.empty());
    CabinetArchive archive;
    ASSERT_EQ(archive.Open(cabinet), CabinetOpenResult::Opened);
    const std::vector<CabinetEntry>& entries = archive.GetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "a.txt");
    EXPECT_EQ(entries[0].size, 6u);
    // Cabinets keep DOS times, which count in steps of two seconds. This stamp is 05:06:08, an
    // even second, so it comes back unchanged.
    EXPECT_EQ(entries[0].modified, 1614834368);
    EXPECT_FALSE(entries[0].readOnly);
    EXPECT_EQ(entries[1].name, "Large.bin");
    EXPECT_EQ(entries[1].size, large.size());
    EXPECT_EQ(entries[2].size, 0u);

    // The entries are taken out of order, the second before the first, so an extraction must not
    // depend on the one before it. Index 3 is one past the last entry and has to fail without harm
    // to the archive.
    EXPECT_EQ(ExtractEntry(archive, 1, directory), large);
    EXPECT_EQ(ExtractEntry(archive, 0, directory), "hello\n");
    EXPECT_EQ(ExtractEntry(archive, 2, directory), "");
    EXPECT_EQ(ExtractEntry(archive, 3, directory), std::nullopt) << "no such entry";
}

INSTANTIATE_TEST_SUITE_P(StoredAndCompressed, GcabArchives, testing::Bool());

TEST(CabinetArchive, TakesTheStampAndTheReadOnlyFlagAndNothingElseOfTheAttributes)
{
    TempDirectory directory;
    const auto cabinet = directory.WriteFile(
        "test.cab", BuildCabinetFile({{"ro", "1", kCabinetReadOnly | kCabinetExecutable, CabinetDosDate(2001, 2, 3),
                                       CabinetDosTime(4, 5, 6)},
                                      {"bad-date", "2", kCabinetExecutable, CabinetDosDate(2001, 2, 30), 0}}));
    CabinetArchive archive;
    ASSERT_EQ(archive.Open(cabinet), CabinetOpenResult::Opened);
    ASSERT_EQ(archive.GetEntries().size(), 2u);
    EXPECT_TRUE(archive.GetEntries()[0].readOnly);
    EXPECT_EQ(archive.GetEntries()[0].modified, 981173106);  // 2001-02-03 04:05:06 UTC
    // The executable flag must not be mistaken for read-only; the first entry carries both flags
    // and this one the executable flag alone.
    EXPECT_FALSE(archive.GetEntries()[1].readOnly);
    // There is no 30 February, so the entry has no stamp, but a bad date is no ground for refusing
    // the cabinet.
    EXPECT_EQ(archive.GetEntries()[1].modified, std::nullopt);
}

// The entries of a cabinet that must be refused as a whole, with a label for the failure message.
struct RefusedCase {
    const char* what;
    std::vector<CabinetFileEntry> entries;
};

class RefusedArchives : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedArchives, AreRefusedBeforeAnythingIsRead)
{
    TempDirectory directory;
    const auto cabinet = directory.WriteFile("test.cab", BuildCabinetFile(GetParam().entries));
    CabinetArchive archive;
    EXPECT_EQ(archive.Open(cabinet), CabinetOpenResult::Refused) << GetParam().what;
    // One bad entry is enough: in the traversal case a good entry comes first, and it must not be
    // listed either.
    EXPECT_TRUE(archive.GetEntries().empty());
}

// Builds an entry that holds one byte but claims the given size, so the limits can be tested
// without huge files. The size field of a cabinet has 32 bits, so a larger value would be cut by
// the cast.
CabinetFileEntry Declaring(std::string name, uint64_t size)
{
    CabinetFileEntry entry{std::move(name), "x"};
    entry.declaredSize = static_cast<uint32_t>(size);
    return entry;
}

// In the last case no entry is over its own limit; the sum, four times the entry cap plus one
// byte, is what gets it refused. The case twins are distinct names here but would be one file
// where case does not count.
INSTANTIATE_TEST_SUITE_P(
    Hostile, RefusedArchives,
    testing::Values(RefusedCase{"traversal", {{"good", "1"}, {"../x", "2"}}},
                    RefusedCase{"slash", {{"a/b", "2"}}}, RefusedCase{"backslash", {{"a\\b", "2"}}},
                    RefusedCase{"absolute", {{"/tmp/x", "2"}}}, RefusedCase{"dot dot", {{"..", "2"}}},
                    RefusedCase{"control character", {{"a\rb", "2"}}},
                    RefusedCase{"case twins", {{"setup.dll", "1"}, {"SETUP.dll", "2"}}},
                    RefusedCase{"the same name twice", {{"a", "1"}, {"a", "2"}}},
                    RefusedCase{"huge declared size", {Declaring("huge", 0xFFFFFFFFu)}},
                    RefusedCase{"one byte over the entry cap", {Declaring("big", kCabinetEntrySizeCap + 1)}},
                    RefusedCase{"over the total cap",
                                {Declaring("a", kCabinetEntrySizeCap), Declaring("b", kCabinetEntrySizeCap),
                                 Declaring("c", kCabinetEntrySizeCap), Declaring("d", kCabinetEntrySizeCap),
                                 Declaring("e", 1)}}));

TEST(CabinetArchive, RefusesThePathsGcabStoresWithBackslashes)
{
    TempDirectory directory;
    const auto file = directory.WriteFile("inner.txt", "x");
    // The path leaves the directory and comes back into it, as in /tmp/d/../d/inner.txt. It still
    // leads to the real file, so gcab can pack it, while the path it is given contains "..".
    const std::string traversal = (directory.GetPath() / ".." / directory.GetPath().filename() / "inner.txt").string();
    const std::string cabinet = directory.FilePath("paths.cab").string();
    ASSERT_TRUE(RunGcab({"-c", cabinet, traversal}));
    CabinetArchive archive;
    EXPECT_EQ(archive.Open(cabinet), CabinetOpenResult::Refused);
}

// The cap itself is allowed; one byte more is refused above. Opening does not compare the declared
// size with the data present, so the single byte behind this entry is noticed only when it is
// extracted.
TEST(CabinetArchive, AnEntryAtTheCapIsTakenAndItsMissingDataFailsTheExtraction)
{
    TempDirectory directory;
    const auto cabinet = directory.WriteFile("test.cab", BuildCabinetFile({Declaring("at-cap", kCabinetEntrySizeCap)}));
    CabinetArchive archive;
    ASSERT_EQ(archive.Open(cabinet), CabinetOpenResult::Opened);
    EXPECT_EQ(ExtractEntry(archive, 0, directory), std::nullopt);
}

TEST(CabinetArchive, DataEndingBeforeTheDeclaredSizeFailsTheExtraction)
{
    TempDirectory directory;
    CabinetFileEntry entry{"four", "1234"};
    // Four bytes of data against five declared: the entry must fail as a whole and not come out
    // one byte short.
    entry.declaredSize = 5;
    const auto cabinet = directory.WriteFile("test.cab", BuildCabinetFile({entry}));
    CabinetArchive archive;
    ASSERT_EQ(archive.Open(cabinet), CabinetOpenResult::Opened);
    EXPECT_EQ(ExtractEntry(archive, 0, directory), std::nullopt);
}

TEST(CabinetArchive, DamagedCabinetsAreNeverOpenedOrNeverExtractedWhole)
{
    TempDirectory directory;
    const std::string whole = BuildCabinetFile({{"first", Pattern(40000)}, {"second", "tail"}});
    // Cut inside the header, the folder, the file table and the data.
    for (const size_t length : {size_t{0}, size_t{4}, size_t{20}, size_t{40}, size_t{50}, size_t{70}, whole.size() - 100, whole.size() - 1}) {
        const auto cabinet = directory.WriteFile("cut.cab", whole.substr(0, length));
        CabinetArchive archive;
        const CabinetOpenResult result = archive.Open(cabinet);
        // A cut may be found at once or only later. If Open reports it, the answer must be
        // Damaged, not Refused or Unreadable, and there is nothing to extract.
        if (result != CabinetOpenResult::Opened) {
            EXPECT_EQ(result, CabinetOpenResult::Damaged) << length;
            continue;
        }
        ASSERT_EQ(archive.GetEntries().size(), 2u) << length;
        // The second entry holds the last bytes of the data, so a cut at the end, even of a single
        // byte, must make its extraction fail.
        EXPECT_EQ(ExtractEntry(archive, 1, directory), std::nullopt) << length;
    }
    std::string wrongSignature = whole;
    // Cabinets start with the letters MSCF, so changing the first byte alone makes an otherwise
    // whole file unrecognisable.
    wrongSignature[0] = 'X';
    CabinetArchive archive;
    EXPECT_EQ(archive.Open(directory.WriteFile("bad.cab", wrongSignature)), CabinetOpenResult::Damaged);
}

TEST(CabinetArchive, ACorruptedCompressedBlockFailsItsExtraction)
{
    TempDirectory directory;
    const auto cabinet = MakeGcabCabinet(directory, "zip.cab", {{"data.bin", Pattern(50000), std::nullopt}}, true);
    ASSERT_FALSE(cabinet.empty());
    std::string bytes = TempDirectory::ReadFile(cabinet);
    // XOR with a value other than zero is sure to change the byte, whatever gcab wrote there. The
    // spot lies near the end, away from the header and the file table, so the cabinet still opens.
    bytes[bytes.size() - 200] = static_cast<char>(bytes[bytes.size() - 200] ^ 0x5A);
    CabinetArchive archive;
    ASSERT_EQ(archive.Open(directory.WriteFile("zip.cab", bytes)), CabinetOpenResult::Opened);
    EXPECT_EQ(ExtractEntry(archive, 0, directory), std::nullopt);
}

TEST(CabinetArchive, WhatIsNoReadableFileIsUnreadable)
{
    TempDirectory directory;
    std::filesystem::create_directory(directory.FilePath("folder"));
    // A plain open of a pipe for reading waits until someone writes to it. Nobody does here, so an
    // Open that waited would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(directory.FilePath("pipe").c_str(), 0600), 0);
    for (const char* name : {"missing.cab", "folder", "pipe"}) {
        CabinetArchive archive;
        EXPECT_EQ(archive.Open(directory.FilePath(name)), CabinetOpenResult::Unreadable) << name;
        // Extracting from an archive that was not opened must also fail, without a crash.
        EXPECT_EQ(ExtractEntry(archive, 0, directory), std::nullopt) << name;
    }
}

} // namespace
