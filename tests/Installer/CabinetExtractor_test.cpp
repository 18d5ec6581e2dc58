/*
 * Extracts cabinets, both ordinary and malformed, into a staging folder and compares the folder's
 * whole content with what is expected. Cabinets come either from MakeGcabCabinet or from
 * BuildCabinetFile, which can also produce names and sizes that an ordinary archive would not
 * hold. The fixture keeps cabinet and staging folder under one root, and a test calls Extract and
 * then looks at the result code, the files and GetExtractedFiles. Two kinds of trouble are kept
 * apart: a bad cabinet fails as a whole, while an obstacle at one target skips just that entry.
 */
#include "Installer/CabinetExtractor.h"

#include "tests/support/CabinetFileBuilder.h"
#include "tests/support/GcabCabinet.h"
#include "tests/support/TempDirectory.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Everything under a folder: relative path to its bytes (links as "->
// target", folders as "/").
std::map<std::string, std::string> Contents(const std::filesystem::path& folder)
{
    // A sorted map makes the comparison independent of the order in which the file system lists
    // its entries.
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        // Links are tested first because is_directory follows them, and a link to a folder would
        // otherwise be listed as a folder.
        if (entry.is_symlink())
            contents[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            contents[name] = "/";
        else
            contents[name] = TempDirectory::ReadFile(entry.path());
    }
    return contents;
}

// Uses lstat, so a link is examined itself and not its target. A failed call is reported but does
// not stop the test; the zeroed status then gives mode 0. The mask removes the file type and keeps
// the permission bits.
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

time_t ModifiedOf(const std::filesystem::path& path)
{
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mtim.tv_sec;
}

// A cabinet beside a staging folder in one temporary directory, so a test
// sees anything written next to the staging folder too.
class CabinetExtraction : public testing::Test {
protected:
    // The destination has to exist before extraction, as the extractor is expected not to create
    // it. root_ is already constructed when this body runs, although it is declared further down.
    CabinetExtraction() { std::filesystem::create_directory(Staging()); }

    std::filesystem::path Staging() const { return root_.FilePath("staging"); }
    // Ends with a separator, so that appending a staged name gives exactly the path
    // GetExtractedFiles reports.
    std::string StagingText() const { return Staging().string() + "/"; }
    std::filesystem::path Write(const std::vector<CabinetFileEntry>& entries) const
    {
        return root_.WriteFile("built.cab", BuildCabinetFile(entries));
    }
    // An empty entry name means no filter: everything in the cabinet is staged.
    HRESULT Extract(const std::filesystem::path& cabinet, const char* entry = "")
    {
        return extractor_.Extract(cabinet.c_str(), StagingText().c_str(), entry);
    }

    TempDirectory root_;
    CabinetExtractor extractor_;
};

// The parameter is handed on to MakeGcabCabinet, so these tests run once for each of its two
// values.
class GcabExtraction : public CabinetExtraction, public testing::WithParamInterface<bool> {};

TEST_P(GcabExtraction, StagesEveryEntryUnderItsUpperCasedName)
{
    // A cabinet data block holds at most 32768 bytes of content, so 70000 bytes need three blocks
    // and the file must be joined from them.
    const std::string large(70000, 'q');
    const auto cabinet = MakeGcabCabinet(root_, "client.cab",
                                         {{"Qxengine.so", large, std::nullopt}, {"readme.txt", "read me", std::nullopt}},
                                         GetParam());
    // An empty path means there is no cabinet to test, so the test stops here instead of blaming
    // the extractor.
    ASSERT_FALSE(cabinet.empty());
    EXPECT_EQ(Extract(cabinet), S_OK);
    EXPECT_EQ(Contents(Staging()), (std::map<std::string, std::string>{{"QXENGINE.SO", large}, {"README.TXT", "read me"}}));
    EXPECT_EQ(extractor_.GetExtractedFiles(),
              (std::set<std::string>{StagingText() + "QXENGINE.SO", StagingText() + "README.TXT"}));
}

TEST_P(GcabExtraction, TheFilterPicksOneEntryWhateverTheCaseOfEitherName)
{
    const auto cabinet = MakeGcabCabinet(
        root_, "client.cab", {{"first.dll", "1", std::nullopt}, {"second.dll", "2", std::nullopt}}, GetParam());
    ASSERT_FALSE(cabinet.empty());
    // The filter's spelling matches neither the stored name nor the upper-cased one, so the
    // comparison has to ignore case.
    EXPECT_EQ(Extract(cabinet, "Second.DLL"), S_OK);
    EXPECT_EQ(Contents(Staging()), (std::map<std::string, std::string>{{"SECOND.DLL", "2"}}));
    EXPECT_EQ(extractor_.GetExtractedFiles(), std::set<std::string>{StagingText() + "SECOND.DLL"});
}

TEST_P(GcabExtraction, AFilterThatMatchesNothingFailsAndCreatesNothing)
{
    const auto cabinet = MakeGcabCabinet(root_, "client.cab", {{"first.dll", "1", std::nullopt}}, GetParam());
    ASSERT_FALSE(cabinet.empty());
    // Finding no match is a failure and not a success with zero files, so a caller can tell that
    // its component is absent.
    EXPECT_EQ(Extract(cabinet, "other.dll"), E_FAIL);
    EXPECT_TRUE(Contents(Staging()).empty());
    EXPECT_TRUE(extractor_.GetExtractedFiles().empty());
}

TEST_P(GcabExtraction, TheStagedFileCarriesTheCabinetsDate)
{
    // The seconds are even on purpose: DOS times count in steps of two seconds, so an odd value
    // could not come back exactly.
    const time_t stamp = 1614834368;  // 2021-03-04 05:06:08 UTC
    const auto cabinet = MakeGcabCabinet(root_, "client.cab", {{"dated.dll", "d", stamp}}, GetParam());
    ASSERT_FALSE(cabinet.empty());
    ASSERT_EQ(Extract(cabinet), S_OK);
    EXPECT_EQ(ModifiedOf(Staging() / "DATED.DLL"), stamp);
}

INSTANTIATE_TEST_SUITE_P(StoredAndCompressed, GcabExtraction, testing::Bool());

TEST_F(CabinetExtraction, AcceptsTheDestinationWithOrWithoutItsSeparator)
{
    const auto cabinet = Write({{"a", "1"}});
    // Calls the extractor directly, because the fixture's Extract would add the separator.
    EXPECT_EQ(extractor_.Extract(cabinet.c_str(), Staging().c_str()), S_OK);
    EXPECT_EQ(extractor_.GetExtractedFiles(), std::set<std::string>{StagingText() + "A"});
    CabinetExtractor again;
    // A closing backslash counts as a separator as well, yet the reported path has a slash in its
    // place.
    EXPECT_EQ(again.Extract(cabinet.c_str(), (Staging().string() + "\\").c_str()), S_OK);
    EXPECT_EQ(again.GetExtractedFiles(), std::set<std::string>{StagingText() + "A"});
}

TEST_F(CabinetExtraction, StoredAttributesGiveTheModeAndNeverExecutePermission)
{
    // The read-only attribute gives 0444 and anything else here 0644; the executable attribute is
    // ignored. The stored date and time are taken as UTC, whatever the zone of the machine.
    const auto cabinet = Write({{"readonly.dll", "r", kCabinetReadOnly, CabinetDosDate(2001, 2, 3), CabinetDosTime(4, 5, 6)},
                                {"program", "p", kCabinetExecutable | kCabinetArchived, CabinetDosDate(1999, 12, 31),
                                 CabinetDosTime(23, 59, 58)}});
    ASSERT_EQ(Extract(cabinet), S_OK);
    EXPECT_EQ(ModeOf(Staging() / "READONLY.DLL"), 0444u);
    EXPECT_EQ(ModifiedOf(Staging() / "READONLY.DLL"), 981173106);  // 2001-02-03 04:05:06 UTC
    EXPECT_EQ(ModeOf(Staging() / "PROGRAM"), 0644u);
    EXPECT_EQ(ModifiedOf(Staging() / "PROGRAM"), 946684798);  // 1999-12-31 23:59:58 UTC
}

TEST_F(CabinetExtraction, AReadOnlyFileOfAnEarlierRunIsReplacedWhole)
{
    // The earlier file has the upper-cased name under which component.dll will be staged. It is
    // also longer than the new content, so a partial overwrite would leave a visible tail.
    const auto earlier = root_.WriteFile("staging/COMPONENT.DLL", "an earlier and much longer file");
    std::filesystem::permissions(earlier, std::filesystem::perms::owner_read);
    // The inode has to be taken before extraction, since the replacement removes the old file from
    // this name.
    const struct stat before = [&] {
        struct stat status {};
        stat(earlier.c_str(), &status);
        return status;
    }();
    ASSERT_EQ(Extract(Write({{"component.dll", "new"}})), S_OK);
    EXPECT_EQ(TempDirectory::ReadFile(earlier), "new");
    struct stat after {};
    ASSERT_EQ(stat(earlier.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file renamed into place, not the old one rewritten";
}

TEST_F(CabinetExtraction, AnEntryNamedLikeAFormatIsStagedLiterally)
{
    // The name must be handled as plain text: used as a printf format, its %n and %s would access
    // arguments that do not exist.
    ASSERT_EQ(Extract(Write({{"%n%s%x", "format"}})), S_OK);
    EXPECT_EQ(Contents(Staging()), (std::map<std::string, std::string>{{"%N%S%X", "format"}}));
}

struct HostileCase {
    const char* what;
    std::vector<CabinetFileEntry> entries;
};

class HostileCabinets : public CabinetExtraction, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileCabinets, AreRefusedWholeWithNothingWrittenAnywhere)
{
    const auto cabinet = Write(GetParam().entries);
    // The snapshot covers the whole root and is taken once the cabinet is written, so it shows
    // files that escaped beside the staging folder and does not count the cabinet as new.
    const auto before = Contents(root_.GetPath());
    EXPECT_EQ(Extract(cabinet), E_FAIL) << GetParam().what;
    // Asking for the harmless entry alone does not help: the names and sizes of all entries are
    // judged, not just those of the entry wanted.
    EXPECT_EQ(Extract(cabinet, "good"), E_FAIL) << GetParam().what;
    EXPECT_EQ(Contents(root_.GetPath()), before) << GetParam().what;
    EXPECT_TRUE(extractor_.GetExtractedFiles().empty());
}

// The entry really holds one byte, whatever size its record claims.
CabinetFileEntry Declaring(std::string name, uint32_t size)
{
    CabinetFileEntry entry{std::move(name), "x"};
    entry.declaredSize = size;
    return entry;
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, HostileCabinets,
    testing::Values(HostileCase{"traversal", {{"good", "1"}, {"../escaped", "2"}}},
                    HostileCase{"traversal with a backslash", {{"good", "1"}, {"..\\escaped", "2"}}},
                    HostileCase{"subfolder", {{"good", "1"}, {"staging/escaped", "2"}}},
                    HostileCase{"backslash", {{"good", "1"}, {"a\\b", "2"}}},
                    HostileCase{"absolute", {{"good", "1"}, {"/tmp/escaped", "2"}}},
                    HostileCase{"dot dot", {{"good", "1"}, {"..", "2"}}},
                    HostileCase{"case twins", {{"good", "1"}, {"twin.dll", "2"}, {"TWIN.dll", "3"}}},
                    HostileCase{"twin of the filtered entry", {{"good", "1"}, {"GOOD", "2"}}},
                    HostileCase{"huge declared size", {{"good", "1"}, Declaring("huge", 0xFFFFFFFFu)}}));

TEST_F(CabinetExtraction, AnEntryWhoseDataEndsEarlyFailsTheWholeExtraction)
{
    // The second entry claims 100000 bytes but supplies one. Such a size is not refused in
    // advance, as the filtered call below shows; the shortage comes to light when the data is
    // read.
    const auto cabinet = Write({{"good", "1"}, Declaring("short", 100000)});
    EXPECT_EQ(Extract(cabinet), E_FAIL);
    // The good entry is complete and comes first, yet it must not remain when a later one fails.
    EXPECT_TRUE(Contents(Staging()).empty());
    EXPECT_EQ(Extract(cabinet, "good"), S_OK) << "the entry asked for is whole";
    EXPECT_EQ(Contents(Staging()), (std::map<std::string, std::string>{{"GOOD", "1"}}));
}

TEST_F(CabinetExtraction, DamagedCabinetsFailAndLeaveTheStagingFolderAsItWas)
{
    // This is the name under which the entry "first" would be staged, so replacing it before the
    // whole cabinet has proved sound would change the snapshot.
    root_.WriteFile("staging/FIRST", "from an earlier run");
    // The first entry lies whole in the first data block; cuts past it damage
    // only the second.
    const std::string whole = BuildCabinetFile({{"first", "f"}, {"second", std::string(40000, 's')}});
    const auto before = Contents(Staging());
    // The cuts run from an empty file, through one that ends inside the 36-byte header, to one
    // that lacks just its last byte.
    for (const size_t length : {size_t{0}, size_t{10}, size_t{50}, whole.size() / 2, whole.size() - 1}) {
        const auto cabinet = root_.WriteFile("cut.cab", whole.substr(0, length));
        EXPECT_EQ(Extract(cabinet), E_FAIL) << length;
        EXPECT_EQ(Contents(Staging()), before) << length;
        // The two are the staging folder and cut.cab, which is overwritten in each round; a third
        // would be a leftover temporary file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_.GetPath()), {}), 2) << "nothing beside";
    }
    EXPECT_EQ(Extract(root_.FilePath("missing.cab")), E_FAIL);
    EXPECT_TRUE(extractor_.GetExtractedFiles().empty());
}

TEST_F(CabinetExtraction, ALinkPlantedAtTheTargetIsRefusedAndTheOtherEntriesStaged)
{
    // The link's target lies in a directory of its own, so both a changed victim and a stray file
    // beside it can be detected.
    TempDirectory outside;
    const auto victim = outside.WriteFile("victim", "untouched");
    std::filesystem::create_symlink(victim, Staging() / "PLANTED.DLL");
    const auto cabinet = Write({{"planted.dll", "payload"}, {"other.dll", "other"}});

    // With the filter, the refused entry is the only one wanted, so nothing is staged and the call
    // fails. Without it the other entry still succeeds, and the call reports S_OK; the list of
    // extracted files is then the sole sign of the skipped one.
    EXPECT_EQ(Extract(cabinet, "planted.dll"), E_FAIL);
    EXPECT_EQ(Extract(cabinet), S_OK);
    EXPECT_EQ(extractor_.GetExtractedFiles(), std::set<std::string>{StagingText() + "OTHER.DLL"});
    EXPECT_EQ(TempDirectory::ReadFile(victim), "untouched");
    EXPECT_EQ(Contents(outside.GetPath()), (std::map<std::string, std::string>{{"victim", "untouched"}}));
    EXPECT_EQ(Contents(Staging()), (std::map<std::string, std::string>{{"OTHER.DLL", "other"},
                                                                       {"PLANTED.DLL", "-> " + victim.string()}}));
}

TEST_F(CabinetExtraction, AnEntryWhoseFileCannotBeMadeIsSkipped)
{
    // A file cannot be renamed over a directory, so this folder blocks the entry's target.
    std::filesystem::create_directory(Staging() / "BLOCKED.DLL");
    const auto cabinet = Write({{"blocked.dll", "b"}, {"free.dll", "f"}});
    EXPECT_EQ(Extract(cabinet, "blocked.dll"), E_FAIL);
    EXPECT_EQ(Extract(cabinet), S_OK);
    EXPECT_EQ(Contents(Staging()), (std::map<std::string, std::string>{{"BLOCKED.DLL", "/"}, {"FREE.DLL", "f"}}));
}

TEST_F(CabinetExtraction, ACabinetOfManyEntriesIsStagedWithFewFilesOpenAtOnce)
{
    std::vector<CabinetFileEntry> entries;
    // With 300 entries against a limit of 64 descriptors, holding a file open per entry would fail
    // long before the end.
    for (int i = 0; i < 300; ++i)
        entries.emplace_back("entry" + std::to_string(i), std::to_string(i));
    const auto cabinet = Write(entries);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit few = saved;
    // Lowering the soft limit alone leaves the hard one in place, so the process can raise it
    // again without privileges.
    few.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    // The result is stored and checked after the limit is restored, so a failed expectation cannot
    // leave later tests with few descriptors.
    const HRESULT result = Extract(cabinet);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(extractor_.GetExtractedFiles().size(), entries.size());
    EXPECT_EQ(TempDirectory::ReadFile(Staging() / "ENTRY299"), "299");
}

TEST_F(CabinetExtraction, AMissingDestinationFailsAndCreatesNothing)
{
    const auto cabinet = Write({{"a", "1"}});
    // The extractor must not make the missing folder itself, with or without files in it.
    EXPECT_EQ(extractor_.Extract(cabinet.c_str(), root_.FilePath("absent/").c_str()), E_FAIL);
    EXPECT_FALSE(std::filesystem::exists(root_.FilePath("absent")));
}

} // namespace
