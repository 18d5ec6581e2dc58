#include "Hosts/Browser/PngSnapshot.h"
#include "Platform/Com/ClassRegistration.h"
#include "Platform/Com/ClassesRootText.h"
#include "Platform/Com/GuidText.h"
#include "Client/Control/TuvikClientIds.h"
#include "samples/SampleCatalog.h"
#include "tests/Hosts/Browser/TuvikHostRun.h"
#include "tests/support/EchoingPresentation.h"
#include "tests/support/ExportedPresentation.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FrameCountingPresentation.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/OtherEngineCopy.h"
#include "tests/support/PipedChildProcess.h"
#include "tests/support/CapturedStandardError.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TempDirectory.h"
#include "Client/Control/ControlErrorTexts.h"
#include "Common/Code/Utf8.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {
const SampleEntry& FirstSample()
{
    return SampleCatalog().front();
}

TEST_F(TuvikHostTest, PlaysASampleOffScreenAndWritesItsFrame)
{
    TempDirectory directory;
    const SampleEntry& sample = FirstSample();
    const std::string snapshot = directory.FilePath("frame.png").string();
    const std::string samplePath = (std::filesystem::path(TUVIK_SAMPLES_DIR) / sample.fileName).string();
    const HostRun run = RunHost("--headless --frames 3 --size " + std::to_string(sample.width) + "x" +
                            std::to_string(sample.height) + " --snapshot " + Quoted(snapshot) + " " +
                            Quoted(samplePath));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\nonProgress: 3 100\n"), std::string::npos) << run.output;
    const PixelImage frame = ReadPng(snapshot);
    ASSERT_EQ(frame.width, sample.width);
    EXPECT_EQ(CheckSampleFrame(sample, frame), "");
}

TEST_F(TuvikHostTest, PrintsWhatTheSamplesBehaviorSays)
{
    const SampleEntry& sample = FirstSample();
    const std::string samplePath = (std::filesystem::path(TUVIK_SAMPLES_DIR) / sample.fileName).string();
    const HostRun run = RunHost("--headless --frames 3 " + Quoted(samplePath));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\noutput: Lit primitives: 5 shapes under one sun\n"), std::string::npos) << run.output;
}

TEST_F(TuvikHostTest, FailuresEndWithAMessageAndANonZeroCode)
{
    TempDirectory directory;
    directory.WriteFile("broken.qx", std::string(100, 'x'));
    struct Case {
        std::string arguments;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"--headless " + Quoted(directory.FilePath("missing.qx").string()), 2, "tuvik-host: error: 0x"},
        {"--headless " + Quoted(directory.FilePath("broken.qx").string()), 2, "tuvik-host: error: 0x"},
        {"--headless ftp://example.test/show.qx", 2, "tuvik-host: error: 0x"},
    };
    for (const Case& c : cases) {
        const HostRun run = RunHost(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

// A command line it cannot use is all the run prints: the mistake and where
// the options are told, in one line, with the exit code of a failed run.
TEST_F(TuvikHostTest, ABadCommandLineIsToldInOneLineThatPointsToTheHelp)
{
    const struct {
        const char* arguments;
        const char* mistake;
    } cases[] = {
        {"", "no page or presentation given"},
        {"--volume 3 show.qx", "unknown option --volume"},
        {"-q show.qx", "unknown option -q"},
        {"--frames nine show.qx", "--frames needs a count from 1 to 1000000"},
        {"show.qx --frames", "--frames needs a value"},
        {"--param", "--param needs a value"},
        {"--param =x", "--param needs NAME=VALUE"},
        {"--call unload show.qx", "--call knows load, internalCommand, pause, splash, cooperativeMode and state"},
        {"show.qx --call internalCommand one", "--call internalCommand needs 2 argument(s)"},
        {"one.qx two.qx", "more than one presentation given"},
    };
    for (const auto& c : cases) {
        const HostRun run = RunHost(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_EQ(run.output, std::string("tuvik-host: ") + c.mistake + " (see tuvik-host --help)\n") << c.arguments;
    }
}

// Every option the host takes has its line in the help, which is all the
// run prints.
TEST_F(TuvikHostTest, HelpPrintsTheUsageWithALineForEveryOptionAndSucceeds)
{
    const HostRun run = RunHost("--help");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.rfind("usage: tuvik-host", 0), 0u) << run.output;
    for (const char* option : {"--headless ", "--frames N ", "--snapshot FILE ", "--size WxH ", "--load-limit S ",
                               "--confirm yes|no ", "--prompt TEXT ", "--script-errors ", "--quiet ", "--param N=V ",
                               "--call M ARG... ", "--register ", "--help "})
        EXPECT_NE(run.output.find(std::string("\n  ") + option), std::string::npos) << option << "\n" << run.output;
}

// The line a failed load is told in: the code the page heard, the text the
// control's error page has for it, why, and the presentation.
struct FailureLine {
    HRESULT code = 0;
    std::string text;
    std::string cause;
    std::string presentation;
};

std::string PageTextOf(HRESULT code)
{
    return Utf16ToUtf8Lossy(MakeControlErrorTexts(code, u"").pageText);
}

std::optional<FailureLine> ReadFailureLine(const std::string& output)
{
    static const std::regex kLine("(^|\n)tuvik-host: error: 0x([0-9A-F]{8}) ([^\n]*) \\(([^\n]*)\\)\n");
    std::smatch match;
    if (!std::regex_search(output, match, kLine))
        return std::nullopt;
    FailureLine line{static_cast<HRESULT>(std::stoul(match[2].str(), nullptr, 16)), match[3].str(), "", match[4].str()};
    const std::string text = PageTextOf(line.code);
    if (line.text.rfind(text + ": ", 0) == 0) {
        line.cause = line.text.substr(text.size() + 2);
        line.text = text;
    }
    return line;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

TEST_F(TuvikHostTest, AFailedLoadIsToldInOneLineWithItsCodeTextCauseAndPresentation)
{
    TempDirectory directory;
    const std::vector<uint8_t> good = ExportedPresentationBytes();
    directory.WriteFile("cut.qx", std::string(good.begin(), good.begin() + std::min<size_t>(500, good.size() / 2)));
    directory.WriteFile("empty.qx", "");
    directory.WriteFile("text.qx", "A line of text.\n");
    std::string noise(4096, '\0');
    uint32_t seed = 0x9E3779B9u;
    for (char& c : noise) {
        seed = seed * 1664525u + 1013904223u;
        c = static_cast<char>(seed >> 24);
    }
    directory.WriteFile("noise.qx", noise);
    std::string error;
    ASSERT_TRUE(WritePngSnapshot(directory.FilePath("picture.qx").string(), std::vector<uint8_t>(8 * 8 * 4, 200), 8, 8,
                                 error))
        << error;
    std::filesystem::create_directory(directory.FilePath("folder.qx"));
    LoopbackHttpServer server;
    server.Serve("/gone.qx", LoopbackHttpServer::Body("", 404));
    const std::string closedPort = std::to_string(LoopbackHttpServer::FindClosedPort());
    const std::string fileUrl = "file://" + directory.GetPath().string() + "/";
    const struct {
        std::string name;
        std::string argument;
        std::string presentation;
        // What the cause says, in any case.
        std::string cause;
    } cases[] = {
        {"a missing file", directory.FilePath("missing.qx").string(), fileUrl + "missing.qx", "no such file or directory"},
        {"a folder", directory.FilePath("folder.qx").string(), fileUrl + "folder.qx", "is a directory"},
        {"a closed port", "http://127.0.0.1:" + closedPort + "/show.qx", "", "connect"},
        {"an HTTP 404", server.UrlFor("/gone.qx"), "", "the server answered with status 404"},
        {"https to a plain http port", "https://127.0.0.1:" + std::to_string(server.GetPort()) + "/gone.qx", "",
         "ssl"},
        {"a file cut short", directory.FilePath("cut.qx").string(), fileUrl + "cut.qx", "cut short: the data ends at byte "},
        {"an empty file", directory.FilePath("empty.qx").string(), fileUrl + "empty.qx", "it is empty"},
        {"a text file", directory.FilePath("text.qx").string(), fileUrl + "text.qx",
         "not a presentation: it begins with \"a line\""},
        {"random bytes", directory.FilePath("noise.qx").string(), fileUrl + "noise.qx", "not a presentation: "},
        {"a PNG picture", directory.FilePath("picture.qx").string(), fileUrl + "picture.qx",
         "not a presentation: it begins with \"\\x89png"},
        {"an unknown scheme", "ftp://example.test/show.qx", "", "refused: a page loads http and https urls only"},
        {"a bad escape", fileUrl + "bad%FF.qx", "", "escape %ff stands for no character"},
    };
    for (const auto& c : cases) {
        const HostRun run = RunHost("--headless --load-limit 60 " + Quoted(c.argument));
        EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.output;
        const std::optional<FailureLine> line = ReadFailureLine(run.output);
        ASSERT_TRUE(line) << c.name << "\n" << run.output;
        EXPECT_EQ(static_cast<uint32_t>(line->code) & 0xFFFF0000u, 0x80040000u) << c.name << "\n" << run.output;
        EXPECT_EQ(line->text, PageTextOf(line->code)) << c.name << "\n" << run.output;
        EXPECT_NE(Lower(line->cause).find(c.cause), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_EQ(line->presentation, c.presentation.empty() ? c.argument : c.presentation) << c.name;
        EXPECT_EQ(run.output.find("did not load in time"), std::string::npos) << c.name << "\n" << run.output;
        size_t told = 0;
        for (size_t at = run.output.find("tuvik-host: error: "); at != std::string::npos;
             at = run.output.find("tuvik-host: error: ", at + 1))
            ++told;
        EXPECT_EQ(told, 1u) << c.name << ": one line for one failure\n" << run.output;
    }
}

// The frames the counting presentation said it drew, in the order it said
// them: "frame 1" to "frame N" for N frames drawn.
std::vector<int> FramesSaid(const std::string& output)
{
    static const std::regex kLine("(^|\n)output: frame ([0-9]+)(?=\n)");
    std::vector<int> frames;
    for (auto match = std::sregex_iterator(output.begin(), output.end(), kLine); match != std::sregex_iterator();
         ++match)
        frames.push_back(std::stoi((*match)[2].str()));
    return frames;
}

std::vector<int> FramesUpTo(int count)
{
    std::vector<int> frames(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        frames[static_cast<size_t>(i)] = i + 1;
    return frames;
}

// The counting presentation's green fills the frame written.
void ExpectCountingFrame(const std::string& snapshot, const std::string& name)
{
    const PixelImage frame = ReadPng(snapshot);
    ASSERT_EQ(frame.width, kFrameCountingPresentationWidth) << name;
    EXPECT_LE(ColourDistance(frame.At(frame.width / 2, frame.height / 2), Rgba{0, 128, 0, 255}), 8) << name;
}

std::string CountingSize()
{
    return std::to_string(kFrameCountingPresentationWidth) + "x" + std::to_string(kFrameCountingPresentationHeight);
}

// A presentation that fails to load leaves the control as it was: the page
// may load another, which plays as many frames as asked for.
TEST_F(TuvikHostTest, AfterAFailedLoadThePagesNextLoadPlays)
{
    TempDirectory directory;
    directory.WriteFile("text.qx", "A line of text.\n");
    const std::string good = WriteFrameCountingPresentation(directory.GetPath()).string();
    const std::string sample = (std::filesystem::path(TUVIK_SAMPLES_DIR) / FirstSample().fileName).string();
    const std::string text = "file://" + directory.FilePath("text.qx").string();
    const struct {
        std::string name;
        std::string arguments;
    } cases[] = {
        {"a call's load fails", "--call load " + Quoted(text) + " --call load " + Quoted("file://" + good) + " " +
                                    Quoted(sample)},
        {"the page's presentation fails", "--call load " + Quoted("file://" + good) + " " + Quoted(text)},
    };
    for (const auto& c : cases) {
        const std::string snapshot = directory.FilePath("frame.png").string();
        std::filesystem::remove(snapshot);
        const HostRun run = RunHost("--headless --frames 3 --size " + CountingSize() + " --snapshot " +
                                    Quoted(snapshot) + " " + c.arguments);
        ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
        const std::optional<FailureLine> line = ReadFailureLine(run.output);
        ASSERT_TRUE(line) << c.name << "\n" << run.output;
        EXPECT_EQ(line->presentation, text) << c.name;
        EXPECT_EQ(line->cause, "not a presentation: it begins with \"A line\"") << c.name;
        EXPECT_NE(run.output.find("\nonProgress: 4 "), std::string::npos) << c.name << "\n" << run.output;
        EXPECT_EQ(FramesSaid(run.output), FramesUpTo(3)) << c.name << "\n" << run.output;
        ExpectCountingFrame(snapshot, c.name);
    }
}

// The frames asked for are the last loaded presentation's, counted from its
// first, whether its load completes before or after the host, done with its
// calls, tells the control where to stop. A held reply makes it complete
// after; a local file, which loads at once, most often completes before (the
// host's calls never wait for a load, so that order is the likelier, not a
// certain one: the control's own tests race the two).
TEST_F(TuvikHostTest, AnOffScreenRunStopsAfterItsFramesOfTheLastLoadWhateverTheOrder)
{
    constexpr int kFrames = 5;
    TempDirectory directory;
    directory.WriteFile("text.qx", "A line of text.\n");
    const std::string good = WriteFrameCountingPresentation(directory.GetPath()).string();
    const std::string sample = (std::filesystem::path(TUVIK_SAMPLES_DIR) / FirstSample().fileName).string();
    const std::string text = "file://" + directory.FilePath("text.qx").string();
    const std::string goodBytes = ReadFileBytes(good);
    enum class Order { CompletesAfter, CompletesBefore };
    for (const Order order : {Order::CompletesAfter, Order::CompletesBefore}) {
        const std::string name = order == Order::CompletesAfter ? "completes after" : "completes before";
        LoopbackHttpServer server;
        LoopbackHttpServer::Reply held = LoopbackHttpServer::Body(goodBytes);
        held.held = LoopbackHttpServer::Reply::Hold::BeforeBody;
        server.Serve("/good.qx", held);
        const std::string snapshot = directory.FilePath("frame.png").string();
        std::filesystem::remove(snapshot);
        std::vector<std::string> arguments = {TUVIK_HOST_PATH, "--headless", "--frames", std::to_string(kFrames),
                                              "--size", CountingSize(), "--snapshot", snapshot,
                                              "--call", "load", text, "--call", "load"};
        if (order == Order::CompletesAfter)
            arguments.push_back(server.UrlFor("/good.qx"));
        else
            arguments.push_back("file://" + good);
        arguments.push_back(sample);
        PipedChildProcess host(arguments);
        ASSERT_TRUE(host.IsStarted()) << name;
        std::string output;
        int callsSeen = 0;
        bool released = false;
        while (const std::optional<std::string> line = host.ReadLine()) {
            output += *line + "\n";
            // The held reply goes on at the last call's line.
            callsSeen += line->rfind("call load: ", 0) == 0 ? 1 : 0;
            if (order == Order::CompletesAfter && callsSeen == 2 && !released) {
                server.Release();
                released = true;
            }
        }
        ASSERT_EQ(host.CloseInputAndWait(), 0) << name << "\n" << output;
        EXPECT_EQ(released, order == Order::CompletesAfter) << name << "\n" << output;
        EXPECT_EQ(FramesSaid(output), FramesUpTo(kFrames)) << name << "\n" << output;
        ExpectCountingFrame(snapshot, name);
    }
}

// A pipe nobody writes or a socket as the presentation, or a pipe as the
// page, ends the run at once in one line: nothing waits on it, whatever
// the load limit. The bound only turns a run that waits into a failure.
TEST_F(TuvikHostTest, APipeOrASocketAsThePresentationEndsTheRunAtOnce)
{
    TempDirectory directory;
    ASSERT_EQ(mkfifo(directory.FilePath("pipe.qx").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(directory.FilePath("pipe.html").c_str(), 0600), 0);
    const BoundUnixSocket socket(directory.FilePath("socket.qx"));
    ASSERT_TRUE(socket.IsBound());
    const std::string fileUrl = "file://" + directory.GetPath().string() + "/";
    for (const char* name : {"pipe.qx", "socket.qx"}) {
        SCOPED_TRACE(name);
        const HostRun run = RunHostWithin(600, "--headless --load-limit 3600 " + Quoted(directory.FilePath(name).string()));
        EXPECT_EQ(run.exitCode, 2) << run.output;
        const std::optional<FailureLine> line = ReadFailureLine(run.output);
        ASSERT_TRUE(line) << run.output;
        EXPECT_EQ(line->cause, "not a regular file") << run.output;
        EXPECT_EQ(line->presentation, fileUrl + name);
        EXPECT_EQ(run.output.find("did not load in time"), std::string::npos) << run.output;
    }
    const std::string page = directory.FilePath("pipe.html").string();
    const HostRun run = RunHostWithin(600, "--headless --load-limit 3600 " + Quoted(page));
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_EQ(run.output, "tuvik-host: cannot read the page " + page + ": not a regular file\n");
}

// A snapshot that cannot be written is told before the presentation loads,
// not after its last frame, in one line with the system's reason (and no
// line of the PNG library's).
TEST_F(TuvikHostTest, ASnapshotThatCannotBeWrittenIsToldBeforeAnythingPlays)
{
    TempDirectory directory;
    const std::string show = WriteEchoingPresentation(directory.GetPath()).string();
    std::filesystem::create_directory(directory.FilePath("folder.png"));
    directory.WriteFile("plain.txt", "a file, no folder");
    const struct {
        std::string snapshot;
        const char* reason;
    } cases[] = {
        {directory.FilePath("missing/frame.png").string(), "no such file or directory"},
        {directory.FilePath("folder.png").string(), "is a directory"},
        {directory.FilePath("plain.txt/frame.png").string(), "not a directory"},
        {"/dev/full", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.snapshot);
        const HostRun run = RunHost("--headless --frames 2 --snapshot " + Quoted(c.snapshot) + " " + Quoted(show));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, "tuvik-host: cannot write the snapshot " + c.snapshot + ": " + c.reason + "\n");
    }
}

TEST_F(TuvikHostTest, APageThatNamesNoPresentationIsRefusedAtOnce)
{
    TempDirectory directory;
    const std::string object = "<object id=\"player\">";
    const std::string pages[] = {
        directory.WriteFile("none.html", "<html><body>" + object + "</object></body></html>").string(),
        directory.WriteFile("empty.html", "<html><body>" + object + "<param name=\"SOURCE\" value=\"\"></object></body></html>")
            .string(),
    };
    for (const std::string& page : pages) {
        // The load limit is the longest a test may take: a refusal comes before any load.
        const HostRun run = RunHost("--headless --load-limit 3600 " + Quoted(page));
        EXPECT_EQ(run.exitCode, 2) << page << "\n" << run.output;
        EXPECT_NE(run.output.find("tuvik-host: the page names no presentation"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("tuvik-host: loading"), std::string::npos) << run.output;
    }
}

TEST_F(TuvikHostTest, TheEnginesLogGoesWhereTuvikLogSays)
{
    TempDirectory directory;
    const std::string samplePath = (std::filesystem::path(TUVIK_SAMPLES_DIR) / FirstSample().fileName).string();
    const std::string logFile = directory.FilePath("engine.log").string();
    const HostRun toStderr = RunHost("--headless --frames 2 " + Quoted(samplePath), "TUVIK_LOG=stderr");
    ASSERT_EQ(toStderr.exitCode, 0) << toStderr.output;
    const HostRun toFile = RunHost("--headless --frames 2 " + Quoted(samplePath), "TUVIK_LOG=" + Quoted(logFile));
    ASSERT_EQ(toFile.exitCode, 0) << toFile.output;
    const std::string written = TempDirectory::ReadFile(logFile);
    // Lines of the control, of the player and of its loading.
    for (const char* line : {"\"LOGID_CONTROLTHREADSTARTING\"", "\"PLAYER: Loading presentation file: ",
                             "\"PLAYER: Client load state complete (0x00000000).\""}) {
        EXPECT_NE(toStderr.output.find(line), std::string::npos) << line << "\n" << toStderr.output;
        EXPECT_NE(written.find(line), std::string::npos) << line << "\n" << written;
        EXPECT_EQ(toFile.output.find(line), std::string::npos) << line << "\n" << toFile.output;
    }
}

TEST_F(TuvikHostTest, PlaysOffScreenForLongerThanTheLimitBetweenFrames)
{
    // About eight seconds of frames at the frame limiter's pace: the limit
    // holds between two frames, not for the whole run.
    const std::string samplePath = (std::filesystem::path(TUVIK_SAMPLES_DIR) / FirstSample().fileName).string();
    const HostRun run = RunHost("--headless --frames 400 --size 64x48 " + Quoted(samplePath));
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST_F(TuvikHostTest, GivingUpDuringAStalledLoadEndsCleanly)
{
    LoopbackHttpServer server;
    const std::vector<uint8_t> bytes = ExportedPresentationBytes();
    server.Serve("/stalled.qx", LoopbackHttpServer::Stalling(std::string(bytes.begin(), bytes.end()), 256));

    const std::string url = server.UrlFor("/stalled.qx");
    const HostRun run = RunHost("--headless --load-limit 1 " + Quoted(url), "TUVIK_LOG=stderr");
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("\ntuvik-host: " + url + " did not load in time (--load-limit 1)\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("did not stop in time"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("did not end"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
}

// A load that a call asked for and that never reports, neither presenting
// nor failing, has the time the page's own load has: then the run ends,
// saying so in one line, however many frames were still to come. The
// page's own presentation is small: it loads well within that time on a
// busy machine. With several calls' loads the line names them all, as the
// control's events do not say which one is still under way.
TEST_F(TuvikHostTest, ACallsLoadThatNeverEndsEndsTheRunOnceTheLoadLimitPasses)
{
    LoopbackHttpServer server;
    const std::vector<uint8_t> bytes = ExportedPresentationBytes();
    const std::string show(bytes.begin(), bytes.end());
    server.Serve("/stalled.qx", LoopbackHttpServer::Stalling(show, 256));
    TempDirectory directory;
    const std::string page = directory.WriteFile("show.qx", show).string();
    const std::string url = server.UrlFor("/stalled.qx");

    struct Case {
        std::string calls;
        std::string named;
    };
    const Case cases[] = {
        {"--call load " + Quoted(url), url},
        {"--call load " + Quoted(page) + " --call load " + Quoted(url), "one of " + page + ", " + url},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        const HostRun run = RunHost("--headless --frames 3 --load-limit 10 " + c.calls + " " + Quoted(page));
        EXPECT_EQ(run.exitCode, 2) << run.output;
        const std::string line = "\ntuvik-host: " + c.named + " did not load in time (--load-limit 10)\n";
        const size_t told = run.output.find(line);
        ASSERT_NE(told, std::string::npos) << run.output;
        EXPECT_EQ(run.output.find(line, told + 1), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("no frames are drawn"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("did not stop in time"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("Sanitizer"), std::string::npos) << run.output;
    }
}

TEST(PngSnapshotTest, WritesTheFrameTopDownAndRefusesASizeThatDoesNotFit)
{
    TempDirectory directory;
    // Two rows of two pixels, BGRA, the bottom row first: bottom red and
    // green, top blue and white.
    const std::vector<uint8_t> frame = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    const std::string path = directory.FilePath("two.png").string();
    std::string error;
    ASSERT_TRUE(WritePngSnapshot(path, frame, 2, 2, error)) << error;
    const PixelImage image = ReadPng(path);
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.At(0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(image.At(1, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(image.At(0, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(image.At(1, 1), (Rgba{255, 255, 255, 255}));

    EXPECT_FALSE(WritePngSnapshot(path, frame, 3, 2, error));
    EXPECT_FALSE(WritePngSnapshot(path, frame, 0, 0, error));
    EXPECT_FALSE(WritePngSnapshot(directory.FilePath("no/such/dir.png").string(), frame, 2, 2, error));
    EXPECT_EQ(error, "cannot write the snapshot " + directory.FilePath("no/such/dir.png").string() +
                         ": no such file or directory");
}

// Where a snapshot can go is known before a frame is drawn, without
// making the file; a write that fails anyway says why, the PNG library
// printing nothing, and leaves no cut picture behind.
TEST(PngSnapshotTest, APathThatCannotTakeTheSnapshotIsToldWithTheSystemsReason)
{
    TempDirectory directory;
    std::filesystem::create_directory(directory.FilePath("folder.png"));
    const std::string existing = directory.WriteFile("old.png", "old").string();
    directory.WriteFile("plain.txt", "a file, no folder");
    const struct {
        std::string path;
        const char* reason; // empty: the snapshot can go there
    } cases[] = {
        {directory.FilePath("new.png").string(), ""},
        {existing, ""},
        {directory.FilePath("missing/frame.png").string(), "no such file or directory"},
        {directory.FilePath("folder.png").string(), "is a directory"},
        {directory.FilePath("plain.txt/frame.png").string(), "not a directory"},
        {"/dev/full", "not a regular file"},
        {"/dev/null", "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(CheckPngSnapshotPath(c.path, error), *c.reason == '\0');
        EXPECT_EQ(error, *c.reason ? "cannot write the snapshot " + c.path + ": " + c.reason : "");
    }
    EXPECT_FALSE(std::filesystem::exists(directory.FilePath("new.png"))) << "a check makes no file";

    // A frame of noise compresses to more bytes than the file may hold.
    const std::string cut = directory.FilePath("cut.png").string();
    std::vector<uint8_t> noise(64 * 64 * 4);
    uint32_t seed = 12345;
    for (uint8_t& byte : noise) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    CapturedStandardError printed;
    std::string devError;
    EXPECT_FALSE(WritePngSnapshot("/dev/full", noise, 64, 64, devError));
    EXPECT_EQ(devError, "cannot write the snapshot /dev/full: not a regular file");
    std::string error;
    {
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 1024;
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = WritePngSnapshot(cut, noise, 64, 64, error);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(written);
    }
    EXPECT_EQ(error, "cannot write the snapshot " + cut + ": file too large");
    EXPECT_FALSE(std::filesystem::exists(cut)) << "a cut picture was left";
    EXPECT_EQ(printed.Text(), "");
}
} // namespace

namespace {
// The control inside the engine library asks the host's responder: the
// script's dialogs come out as the host's lines, answered as told.
TEST_F(TuvikHostTest, AScriptsDialogsArePrintedAndAnsweredAsTheCommandLineSays)
{
    TempDirectory directory;
    const std::string show = WriteEchoingPresentation(directory.GetPath()).string();
    const HostRun run = RunHost("--headless --frames 2 --confirm yes --prompt Ada --call internalCommand ask "
                                "Proceed? " + Quoted(show));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line : {"\nconfirm: Proceed? -> yes\n", "\nprompt: Proceed? -> Ada\n", "\nalert: thanks Ada\n",
                             "\nexternalCommand: answered true Ada\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}
} // namespace

namespace {
// A store written by another build names a server this process cannot
// load: the host says which file and why, registers its own engine
// library as at the first run, and plays.
TEST_F(TuvikHostTest, AControlRegisteredFromAServerThatDoesNotLoadIsRegisteredAgain)
{
    TempDirectory directory;
    const std::string show = WriteEchoingPresentation(directory.GetPath()).string();
    directory.WriteFile("not-a-library.so", "plain text, no ELF file");
    struct Case {
        std::string server;
        const char* reason;
    };
    const Case cases[] = {
        {directory.FilePath("gone/libQxengine.so").string(), "No such file"},
        {directory.FilePath("not-a-library.so").string(), "not-a-library.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        ASSERT_EQ(RunHost("--register").exitCode, 0);
        ASSERT_TRUE(SetClassesRootText("CLSID\\" + GuidText(CLSID_TuvikClient2) + "\\InprocServer32", "", c.server));
        const HostRun run = RunHost("--headless --frames 2 " + Quoted(show));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const size_t said = run.output.find("tuvik-host: the registered control " + c.server + " cannot be loaded: ");
        ASSERT_NE(said, std::string::npos) << run.output;
        const std::string line = run.output.substr(said, run.output.find('\n', said) - said);
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_NE(run.output.find("\ntuvik-host: registering the control from "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("\noutput: echo ready\n"), std::string::npos) << run.output;
        const std::string registered = RegisteredServerPath(CLSID_TuvikClient2);
        EXPECT_NE(registered, c.server);
        EXPECT_TRUE(registered.ends_with("/libQxengine.so")) << registered;
    }
}
} // namespace

namespace {
// The store names the engine library the host loads, though this build's is
// at hand: the host says in one line which one it loaded, by its full path,
// and whether the store named it or the host registered it now.
TEST_F(TuvikHostTest, TheHostSaysWhichEngineLibraryItLoadedAndWhetherTheStoreNamedIt)
{
    TempDirectory directory;
    const std::string show = WriteEchoingPresentation(directory.GetPath()).string();
    const auto says = [](const HostRun& run, const std::string& line) {
        return run.output.find(line) != std::string::npos &&
               run.output.find("tuvik-host: engine library ") == run.output.rfind("tuvik-host: engine library ");
    };

    const std::string warning = "tuvik-host: warning: the registry store names another engine library";

    const HostRun first = RunHost("--headless --frames 2 " + Quoted(show));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_TRUE(says(first, EngineLibraryLine(TUVIK_ENGINE_LIBRARY_PATH, true))) << first.output;
    const HostRun again = RunHost("--headless --frames 2 " + Quoted(show));
    EXPECT_TRUE(says(again, EngineLibraryLine(TUVIK_ENGINE_LIBRARY_PATH, false))) << again.output;
    for (const HostRun* own : {&first, &again})
        EXPECT_EQ(own->output.find(warning), std::string::npos) << own->output;

    // Another build's host registered its engine over this one's.
    const OtherEngineCopy other =
        RegisterOtherEngineCopy(directory.FilePath("other"), TUVIK_HOST_PATH, TUVIK_ENGINE_LIBRARY_PATH, root.GetPath());
    ASSERT_EQ(other.failure, "");
    const HostRun run = RunHost("--headless --frames 2 " + Quoted(show));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(says(run, EngineLibraryLine(other.library.string(), false))) << run.output;
    EXPECT_NE(run.output.find("\noutput: echo ready\n"), std::string::npos) << run.output;

    // The warning alone on standard error, naming this build's library and
    // how to play it.
    const std::string own = std::filesystem::canonical(TUVIK_ENGINE_LIBRARY_PATH).string();
    const std::string command = "TUVIK_AUDIO=null " + Quoted(TUVIK_HOST_PATH) + " --headless --frames 2 " + Quoted(show);
    const HostRun errors = RunProgram("sh", "-c " + Quoted(command + " 2>&1 >/dev/null"));
    ASSERT_EQ(errors.exitCode, 0) << errors.output;
    EXPECT_EQ(errors.output,
              warning + " than this host's own (" + own + "); to play its own, run tuvik-host --register first, or "
              "give it a store of its own with TUVIK_ROOT=" + std::filesystem::path(own).parent_path().string() +
              "/play-root (the one scripts/play.sh uses)\n");
}
} // namespace

namespace {
// Sound on the machine's own output: on a machine without a sound card the
// run says so once, and the sound library under SDL says nothing.
TEST_F(TuvikHostTest, WithoutASoundCardARunSaysSoOnceAndNoLibraryPrints)
{
    TempDirectory directory;
    const std::string show = WriteEchoingPresentation(directory.GetPath()).string();
    const HostRun run = RunHost("--headless --frames 2 " + Quoted(show), "TUVIK_AUDIO= SDL_AUDIODRIVER=alsa");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("ALSA"), std::string::npos) << run.output;
    const std::string nowhere = "tuvik: no sound device, sound plays nowhere\n";
    const size_t said = run.output.find(nowhere);
    if (said != std::string::npos)
        EXPECT_EQ(run.output.find(nowhere, said + 1), std::string::npos) << run.output;

    // A sound library that has no device to open: said once, unless the
    // run is to be quiet.
    for (const bool quiet : {false, true}) {
        const std::string options = quiet ? "--headless --quiet --frames 2 " : "--headless --frames 2 ";
        const HostRun without = RunHost(options + Quoted(show), "TUVIK_AUDIO= SDL_AUDIODRIVER=no-such-driver");
        ASSERT_EQ(without.exitCode, 0) << without.output;
        const size_t first = without.output.find(nowhere);
        EXPECT_EQ(first == std::string::npos, quiet) << without.output;
        if (first != std::string::npos)
            EXPECT_EQ(without.output.find(nowhere, first + 1), std::string::npos) << without.output;
    }
}
} // namespace

namespace {
// A script's relative URL names a page beside the presentation's page: one
// served over HTTP goes there, one on this machine is no web page.
TEST_F(TuvikHostTest, ARelativeNavigationGoesBesideTheServedPageOnly)
{
    TempDirectory directory;
    const std::string show = WriteEchoingPresentation(directory.GetPath()).string();
    LoopbackHttpServer server;
    server.Serve("/shows/echoing.qx", LoopbackHttpServer::Body(ReadFileBytes(show)));
    const std::string served = server.UrlFor("/shows/echoing.qx");
    const std::string origin = server.UrlFor("/");
    struct Case {
        std::string page;
        std::string url;
        std::string navigation;
    };
    const Case cases[] = {
        {served, "next.html", "navigate: " + origin + "shows/next.html 0 _self"},
        {served, "../top.html", "navigate: " + origin + "top.html 0 _self"},
        {show, "next.html", ""},
        {show, "https://example.com/next.html", "navigate: https://example.com/next.html 0 _self"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page + " " + c.url);
        const HostRun run = RunHost("--headless --frames 2 --call internalCommand navigate " + Quoted(c.url) + " " +
                                    Quoted(c.page));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const bool navigates = !c.navigation.empty();
        EXPECT_NE(run.output.find(std::string("\nexternalCommand: navigated ") + (navigates ? "true" : "false") + "\n"),
                  std::string::npos)
            << run.output;
        if (navigates)
            EXPECT_NE(run.output.find("\n" + c.navigation + "\n"), std::string::npos) << run.output;
        else
            EXPECT_EQ(run.output.find("\nnavigate: "), std::string::npos) << run.output;
    }
}
} // namespace
