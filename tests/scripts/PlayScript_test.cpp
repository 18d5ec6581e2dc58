// scripts/play.sh run as a user runs it, from a folder of the test's own,
// on the host and samples of this build (TUVIK_PLAY_BUILD: the script builds
// nothing) and in a system root of the test's own.
#include "Core/Component/Behavior.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleCatalog.h"
#include "tests/support/BuiltPresentationFile.h"
#include "tests/support/HostProcess.h"
#include "tests/support/OtherEngineCopy.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

const SampleEntry& FirstPresentation()
{
    const auto& catalog = SampleCatalog();
    const auto found = std::find_if(catalog.begin(), catalog.end(), [](const SampleEntry& entry) {
        return std::string_view(entry.fileName) == "first-presentation.qx";
    });
    if (found == catalog.end())
        ADD_FAILURE() << "the catalog has no first-presentation.qx";
    return found == catalog.end() ? catalog.front() : *found;
}

// A behavior whose third line names what is not there.
void BuildFaultyShow(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Faulty", 32, 24, Color(0.0f, 0.0f, 0.0f, 1.0f));
    builder.Stage(builder.NewBehavior(u"Faulty", u"var frames = 0;\r\n"
                                                 u"output(\"before\");\r\n"
                                                 u"missingName.go();\r\n"
                                                 u"output(\"never\");\r\n"));
}

// A presentation with nothing staged, which the host tells as a mistake.
void BuildEmptyShow(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Empty", 32, 24, Color(0.0f, 0.0f, 0.0f, 1.0f));
}

class PlayScriptTest : public ::testing::Test {
protected:
    PlayScriptTest() { std::filesystem::create_directories(caller_); }

    // play.sh with the arguments, started in the caller's folder, with the
    // changes of the environment `env` takes (NAME=VALUE, -u NAME).
    HostRun Play(const std::string& arguments, const std::string& environment = "") const
    {
        return RunProgram("env", "-C " + Quoted(caller_.string()) + " " + environment + " TUVIK_PLAY_BUILD=" +
                                     Quoted(TUVIK_PLAY_BUILD_DIR) + " bash " + Quoted(TUVIK_PLAY_SCRIPT) + " " +
                                     arguments);
    }

    // The frame the run said it wrote, which must be `expected`, drawn as
    // the first presentation is.
    static void ExpectFrameWritten(const HostRun& run, const std::filesystem::path& expected)
    {
        EXPECT_NE(run.output.find("tuvik-host: wrote " + expected.string() + "\n"), std::string::npos)
            << run.output;
        const PixelImage frame = ReadPng(expected.string());
        ASSERT_GT(frame.width, 0) << "no frame in " << expected;
        EXPECT_EQ(CheckSampleDrawing(FirstPresentation(), frame), "");
    }

    ScopedTuvikRoot root_;
    TempDirectory folder_;
    const std::filesystem::path caller_ = folder_.GetPath() / "caller";
};

TEST_F(PlayScriptTest, APathFromAnotherFolderIsTakenFromThatFolderAndTheFrameLandsThere)
{
    const std::filesystem::path show = folder_.GetPath() / "show.qx";
    std::filesystem::copy_file(std::filesystem::path(TUVIK_SAMPLES_DIR) / FirstPresentation().fileName, show);

    const HostRun run = Play("--headless ../show.qx");

    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("loading file://" + show.string()), std::string::npos) << run.output;
    // The behavior ran: its greeting, and its line after thirty frames.
    EXPECT_NE(run.output.find("output: First presentation: hello"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("output: First presentation: 30 frames"), std::string::npos) << run.output;
    ExpectFrameWritten(run, caller_ / "frame.png");
}

TEST_F(PlayScriptTest, ASampleByNameTakesItsOptionsAfterItAndWritesTheFrameWhereSnapshotSays)
{
    std::filesystem::create_directories(caller_ / "shots");

    const HostRun run = Play("first-presentation --headless --snapshot shots/first.png");

    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectFrameWritten(run, caller_ / "shots" / "first.png");
    EXPECT_FALSE(std::filesystem::exists(caller_ / "frame.png"));
}

TEST_F(PlayScriptTest, AScriptErrorIsShownWithItsBehaviorAndTheLineOfItsText)
{
    WriteBuiltPresentation(folder_.GetPath(), "faulty.qx", BuildFaultyShow, 32, 24);

    const HostRun run = Play("--headless ../faulty.qx");

    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The load's progress lines may come between the two.
    const size_t before = run.output.find("output: before\n");
    const size_t error = run.output.find("\nscript error: Faulty(3): missingName is not defined\n");
    ASSERT_NE(before, std::string::npos) << run.output;
    ASSERT_NE(error, std::string::npos) << run.output;
    EXPECT_LT(before, error) << run.output;
    EXPECT_EQ(run.output.find("output: never"), std::string::npos) << run.output;
}

TEST_F(PlayScriptTest, QuietReachesTheHostAndKeepsItsNoticesBack)
{
    WriteBuiltPresentation(folder_.GetPath(), "empty.qx", BuildEmptyShow, 32, 24);
    const std::string notice = "tuvik-host: notice: Nothing is staged in the presentation Empty";

    const HostRun told = Play("--headless ../empty.qx");
    ASSERT_EQ(told.exitCode, 0) << told.output;
    EXPECT_NE(told.output.find(notice), std::string::npos) << told.output;

    const HostRun quiet = Play("../empty.qx --quiet --headless");
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("notice:"), std::string::npos) << quiet.output;
    EXPECT_NE(quiet.output.find("tuvik-host: wrote " + (caller_ / "frame.png").string()), std::string::npos)
        << quiet.output;
}

TEST_F(PlayScriptTest, WhatItCannotPlayIsRefusedInOneLineThatSaysWhy)
{
    struct Case {
        const char* arguments;
        const char* reason;
    };
    const Case cases[] = {
        {"--headless missing/show.qx", "play.sh: no file missing/show.qx (from "},
        {"--headless no-such-sample", "play.sh: no file or sample named no-such-sample (samples: "},
        {"--snapshot missing/frame.png first-presentation", "play.sh: no folder "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const HostRun run = Play(c.arguments);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(run.output.rfind(c.reason, 0), 0u) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(caller_ / "frame.png"));
}

// A name the samples' catalog lacks is refused before the build (minutes on
// a fresh clone): the script runs from a copy of the repository that holds
// the catalog and nothing to build with, so reaching the build fails.
TEST_F(PlayScriptTest, AnUnknownSampleIsRefusedBeforeAnythingIsBuilt)
{
    const std::filesystem::path source = std::filesystem::path(TUVIK_PLAY_SCRIPT).parent_path().parent_path();
    const std::filesystem::path copy = folder_.GetPath() / "repository";
    for (const char* file : {"scripts/play.sh", "scripts/lib/build-progress.sh", "scripts/lib/command-line.sh",
                             "samples/SampleCatalog.cpp", "samples/lit-primitives.html"}) {
        std::filesystem::create_directories((copy / file).parent_path());
        std::filesystem::copy_file(source / file, copy / file);
    }

    for (const char* arguments : {"--headless my-shw", "my-shw --snapshot shot.png"}) {
        SCOPED_TRACE(arguments);
        const HostRun run = RunProgram("env", "-C " + Quoted(caller_.string()) + " -u TUVIK_PLAY_BUILD bash " +
                                                  Quoted((copy / "scripts/play.sh").string()) + " " + arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output.rfind("play.sh: no file or sample named my-shw (samples: ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find("first-presentation, "), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(copy / "build"));
}

// The user's store names another engine library (another clone's build
// registered it): play.sh plays its own build's engine, from a store in its
// build tree, unless TUVIK_ROOT names a root; the host says which it loaded.
TEST_F(PlayScriptTest, ItPlaysTheEngineOfItsBuildUnlessARootIsNamed)
{
    const std::filesystem::path data = folder_.GetPath() / "data";
    const OtherEngineCopy other = RegisterOtherEngineCopy(folder_.GetPath() / "other", TUVIK_HOST_PATH,
                                                          TUVIK_ENGINE_LIBRARY_PATH, data / "tuvik");
    ASSERT_EQ(other.failure, "");

    const HostRun own = Play("--headless first-presentation", "-u TUVIK_ROOT XDG_DATA_HOME=" + Quoted(data.string()));
    ASSERT_EQ(own.exitCode, 0) << own.output;
    EXPECT_NE(own.output.find("tuvik-host: engine library " + std::string(TUVIK_ENGINE_LIBRARY_PATH) + " ("),
              std::string::npos)
        << own.output;
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(TUVIK_PLAY_BUILD_DIR) / "play-root"));

    const HostRun named = Play("--headless first-presentation", "TUVIK_ROOT=" + Quoted((data / "tuvik").string()));
    ASSERT_EQ(named.exitCode, 0) << named.output;
    EXPECT_NE(named.output.find(EngineLibraryLine(other.library.string(), false)), std::string::npos) << named.output;
}

// The release build's output as play.sh shows it: all of it kept in the
// log, and on the screen that it builds and its step count at every tenth
// (off a terminal); a build with nothing to do says nothing.
TEST_F(PlayScriptTest, ABuildWithWorkSaysItIsBuildingAndCountsItsStepsAndOneWithoutStaysSilent)
{
    const std::string library = (std::filesystem::path(TUVIK_PLAY_SCRIPT).parent_path() / "lib" /
                                 "build-progress.sh").string();
    const std::string log = (folder_.GetPath() / "build.log").string();
    const auto show = [&](const std::string& buildOutput) {
        return RunProgram("bash", "-c " + Quoted("printf '" + buildOutput + "' | { . " + Quoted(library) +
                                                 "; show_build_progress play.sh " + Quoted(log) + "; }"));
    };

    const HostRun idle = show("[0/2] Re-checking globbed directories...\\nninja: no work to do.\\n");
    EXPECT_EQ(idle.exitCode, 0);
    EXPECT_EQ(idle.output, "");
    EXPECT_EQ(TempDirectory::ReadFile(log), "[0/2] Re-checking globbed directories...\nninja: no work to do.\n");

    std::string steps = "[0/2] Re-checking globbed directories...\\n";
    for (int step = 1; step <= 40; ++step)
        steps += "[" + std::to_string(step) + "/40] Building CXX object a" + std::to_string(step) + ".o\\n";
    const HostRun busy = show(steps + "ninja: build stopped.\\n");
    EXPECT_EQ(busy.exitCode, 0);
    std::string expected = "play.sh: building (its output: " + log + ")\nplay.sh: step 1 of 40\n";
    for (int step = 4; step <= 40; step += 4)
        expected += "play.sh: step " + std::to_string(step) + " of 40\n";
    EXPECT_EQ(busy.output, expected);
    const std::string kept = TempDirectory::ReadFile(log);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 42) << kept;
}

TEST_F(PlayScriptTest, HelpPrintsTheUsageAndPlaysNothing)
{
    const HostRun run = Play("--help");

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.rfind("usage: scripts/play.sh [--headless] [--snapshot FILE.png] ", 0), 0u) << run.output;
    EXPECT_EQ(run.output.find("tuvik-host:"), std::string::npos) << run.output;
}

} // namespace
