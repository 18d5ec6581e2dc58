// tuvik-samples as a user runs it: its usage, what it refuses, and a file it
// cannot write named with the system's reason.
#include "Common/Code/TuvikException.h"
#include "Common/Code/Utf8.h"
#include "samples/SampleCatalog.h"
#include "samples/SampleWriter.h"
#include "tests/support/HostProcess.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <filesystem>
#include <sstream>
#include <string>

namespace {
// The system's text as the program, which keeps the C locale, words it.
std::string ReasonInTheCLocale(int error)
{
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
    const std::string text = strerror_l(error, c);
    freelocale(c);
    return text;
}

bool IsEmpty(const std::filesystem::path& folder)
{
    return std::filesystem::directory_iterator(folder) == std::filesystem::directory_iterator();
}

TEST(SamplesProgramTest, AnswersItsUsageAndRefusesWhatItDoesNotKnowWritingNothing)
{
    const struct {
        std::string arguments;
        int exitCode;
        std::string says;
    } cases[] = {
        {"--help", 0, "usage: tuvik-samples OUTPUT-FOLDER\n"},
        {"-h", 0, "usage: tuvik-samples OUTPUT-FOLDER\n"},
        // A mistake is all the run prints, in one line that points to the help.
        {"--frobnicate", 2, "tuvik-samples: unknown option --frobnicate (see tuvik-samples --help)\n"},
        {"", 2, "tuvik-samples: no output folder given (see tuvik-samples --help)\n"},
        {"one two", 2, "tuvik-samples: more than one output folder given (see tuvik-samples --help)\n"},
    };
    for (const auto& c : cases) {
        TempDirectory here;
        // Run where a folder named after an argument would show.
        const HostRun run = RunProgram(TUVIK_SAMPLES_PROGRAM_PATH, c.arguments, "cd " + Quoted(here.GetPath().string()) + " &&");
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
        if (c.exitCode == 0)
            EXPECT_EQ(run.output.rfind(c.says, 0), 0u) << c.arguments << "\n" << run.output;
        else
            EXPECT_EQ(run.output, c.says) << c.arguments;
        EXPECT_TRUE(IsEmpty(here.GetPath())) << c.arguments;
    }
}

TEST(SamplesProgramTest, AFileItCannotWriteIsNamedWithTheReasonInOneLine)
{
    TempDirectory directory;
    const SampleEntry& first = SampleCatalog().front();
    // A folder where the first sample's file goes: no file can take its place.
    const std::filesystem::path blocked = directory.FilePath(first.fileName);
    std::filesystem::create_directory(blocked);
    const HostRun run = RunProgram(TUVIK_SAMPLES_PROGRAM_PATH, Quoted(directory.GetPath().string()));
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::string line = "tuvik-samples: " + std::string(first.fileName) + " failed: cannot write " +
                             blocked.string() + ": " + ReasonInTheCLocale(EINVAL) + "\n";
    EXPECT_NE(run.output.find(line), std::string::npos) << line << run.output;
    EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << run.output;
}

TEST(SamplesProgramTest, ItPrintsOnlyThePathsItWroteUnlessTheLogIsAskedFor)
{
    TempDirectory quiet;
    const HostRun run = RunProgram(TUVIK_SAMPLES_PROGRAM_PATH, Quoted(quiet.GetPath().string()), "env -u TUVIK_LOG");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(line.rfind(quiet.GetPath().string() + "/", 0), 0u) << line;
    EXPECT_GE(count, SampleCatalog().size()) << run.output;

    // Asked for, the log comes with the media encoders' notes.
    TempDirectory logged;
    const HostRun talking =
        RunProgram(TUVIK_SAMPLES_PROGRAM_PATH, Quoted(logged.GetPath().string()), "TUVIK_LOG=stderr");
    ASSERT_EQ(talking.exitCode, 0) << talking.output;
    EXPECT_NE(talking.output.find("[mp4 @ "), std::string::npos) << talking.output;
}

TEST(SamplesProgramTest, ExportingIntoAFolderThatDoesNotExistSaysWhichFileAndWhy)
{
    TempDirectory directory;
    const std::filesystem::path missing = directory.FilePath("not-there");
    const SampleEntry& first = SampleCatalog().front();
    SampleWriter writer;
    try {
        writer.Write(first, missing);
        FAIL() << "written into a folder that does not exist";
    } catch (const CIOException& failure) {
        EXPECT_EQ(Utf16ToUtf8Lossy(failure.GetReason().View()),
                  "cannot write " + (missing / first.fileName).string() + ": " + std::strerror(ENOENT));
    }
    EXPECT_FALSE(std::filesystem::exists(missing));
}
} // namespace
