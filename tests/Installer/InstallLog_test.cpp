/*
 * Drives CInstallLog, which formats printf-style events and appends them to a file, and compares
 * the file's full bytes after the writes. The fixture gives a test its own directory and a log
 * path in it where nothing exists yet. Two tests do without the fixture: one looks at the log that
 * is made without a path, under a root of its own, and one at the shape of the time text.
 */
#include "Installer/InstallLog.h"

#include "Client/Support/ClientPaths.h"
#include "Client/Support/UninstallLog.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

namespace fs = std::filesystem;

class InstallLogTest : public ::testing::Test {
protected:
    std::string Text() const { return TempDirectory::ReadFile(path_); }

    // Must stay declared before path_, whose initializer uses it; members are initialized in the
    // order of declaration.
    TempDirectory directory_;
    fs::path path_ = directory_.FilePath("Install.log");
};

TEST_F(InstallLogTest, LinesAreAppendedAcrossLogsAndRuns)
{
    {
        CInstallLog first{PathString(path_.c_str())};
        EXPECT_TRUE(first.Write("\r\n%s: Installation Started", "Mon Jan  5 10:00:00 2026"));
        // The previous event ended without a line break and this format begins without one, so the
        // log adds it. "%-15s" pads the four characters of "a.so" with eleven spaces.
        EXPECT_TRUE(first.Write("%s(0x%08X) : %-15s\r\n", "REGISTER: ", 0xFFFFFFFFu, "a.so"));
    }
    // The first log is already destroyed here, so a second object that truncated the file on
    // opening would lose both earlier events.
    CInstallLog second{PathString(path_.c_str())};
    EXPECT_TRUE(second.Write("\r\n%s: Installation Started", "Tue Jan  6 10:00:00 2026"));
    EXPECT_EQ(Text(), "\r\nMon Jan  5 10:00:00 2026: Installation Started"
                      "\r\nREGISTER: (0xFFFFFFFF) : a.so           \r\n"
                      "\r\nTue Jan  6 10:00:00 2026: Installation Started");
}

// Most events begin with a line break and end without one, a failure and
// the report's lines the other way round: each still gets a line of its
// own, and no line break is doubled.
TEST_F(InstallLogTest, EveryEventStartsOnALineOfItsOwn)
{
    CInstallLog log{PathString(path_.c_str())};
    EXPECT_TRUE(log.Write("%s: Failure (0x%08X)\r\n", "T0", 1u));
    EXPECT_TRUE(log.Write("\r\n%s: Downloading version file %s to %s", "T1", "http://x.test/version.txt", "/v.txt"));
    // The one write in this test where the log itself adds a break: T1 left its line open. T3 and
    // T5 follow events that closed theirs, so they get none.
    EXPECT_TRUE(log.Write("%s: Failure (0x%08X)\r\n", "T2", 2u));
    EXPECT_TRUE(log.Write("%s: Unknown Exception\r\n", "T3"));
    // A break that the format brings along is kept even after a closed line, which is why the
    // expected text has an empty line before T4, as before T1.
    EXPECT_TRUE(log.Write("\r\n%s: Download Complete\r\n", "T4"));
    EXPECT_TRUE(log.Write("%s: Installation Complete\r\n", "T5"));
    EXPECT_EQ(Text(), "T0: Failure (0x00000001)\r\n"
                      "\r\nT1: Downloading version file http://x.test/version.txt to /v.txt"
                      "\r\nT2: Failure (0x00000002)\r\n"
                      "T3: Unknown Exception\r\n"
                      "\r\nT4: Download Complete\r\n"
                      "T5: Installation Complete\r\n");
}

TEST_F(InstallLogTest, ArgumentsAreNeverReadAsFormats)
{
    CInstallLog log{PathString(path_.c_str())};
    // The arguments must come out as plain characters. If the finished text were used as a format
    // again, its %n, %s and %p would look for arguments that were never passed.
    EXPECT_TRUE(log.Write("\r\n%s\t%s", "lib%n%n%s%x.so", "%999999999s%p"));
    EXPECT_EQ(Text(), "\r\nlib%n%n%s%x.so\t%999999999s%p");
}

TEST_F(InstallLogTest, ALineThatDoesNotFitIsReplacedByItsFormat)
{
    CInstallLog log{PathString(path_.c_str())};
    // The longest line that fits: 1021 letters and two brackets make 1023 characters, which with
    // the terminating null fill 1024 bytes.
    const std::string fits(1023 - 2, 'a');
    EXPECT_TRUE(log.Write("[%s]", fits.c_str()));
    EXPECT_EQ(Text(), "[" + fits + "]");
    const std::string tooLong(1024 - 2, 'b');
    // The formatted line would be 1040 characters: 1022 letters and 18 others. The format is
    // written in its place with its %s unexpanded, and Write still returns true.
    EXPECT_TRUE(log.Write("\r\n%s: too long [%s]", "now", tooLong.c_str()));
    EXPECT_EQ(Text(), "[" + fits + "]" + "\r\n%s: too long [%s]");
}

TEST_F(InstallLogTest, ALogThatCannotBeWrittenLosesItsLinesQuietly)
{
    const fs::path elsewhere = directory_.WriteFile("elsewhere", "untouched");
    fs::create_symlink(elsewhere, path_);
    CInstallLog log{PathString(path_.c_str())};
    EXPECT_FALSE(log.Write("%s", "line"));
    EXPECT_EQ(TempDirectory::ReadFile(elsewhere), "untouched") << "a link in the log's place was followed";

    // The log does not create the folder it is missing; the write just reports false.
    CInstallLog missing{PathString((directory_.GetPath() / "no-folder" / "Install.log").c_str())};
    EXPECT_FALSE(missing.Write("%s", "line"));
}

TEST(InstallLogPlace, TheClientsLogIsMadeInItsFolderAndRecordedForUninstall)
{
    ScopedTuvikRoot root;
    // Nothing is written in this test: constructing the log is enough to create the file and to
    // enter it in the uninstall records.
    CInstallLog log;
    EXPECT_EQ(std::string(log.GetPath().GetText()), GetClientDirectory("Install.log").GetText());
    EXPECT_TRUE(fs::is_regular_file(log.GetPath().GetText()));
    UninstallFileList files;
    UninstallLog().ReadFiles(files);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::string(files[0].first.GetText()), log.GetPath().GetText());
    EXPECT_EQ(files[0].second, 0);
}

TEST(InstallLogTime, TheTimeReadsAsCtimeWritesIt)
{
    // regex_match has to cover the whole text, so the line feed that ctime puts at its end would
    // make this fail. A day below ten has a space in front, as in "Jan  5".
    EXPECT_TRUE(std::regex_match(CurrentTimeText(),
                                 std::regex("(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                            "[ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}")))
        << CurrentTimeText();
}

} // namespace
