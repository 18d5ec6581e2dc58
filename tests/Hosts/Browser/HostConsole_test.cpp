// The page host as a presentation author's console: every dialog and
// message one line, every script error printed when asked for, and an
// off-screen run of N frames that runs exactly N frames' scripts and writes
// frame N.
#include "Core/Component/Behavior.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "samples/SampleBuilder.h"
#include "tests/Hosts/Browser/TuvikHostRun.h"
#include "tests/support/BuiltPresentationFile.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/StoredPreferences.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 32;
constexpr int32_t kHeight = 24;

// A behavior that alerts a text of two lines, raises three script errors
// (two reported, one thrown by its first update) and, at every update,
// counts the frame, says its number and paints the scene's background with
// a red of 40 per frame.
void BuildConsole(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Console", kWidth, kHeight, Color(0.0f, 0.0f, 0.0f, 1.0f));
    CBehavior& talker = builder.NewBehavior(u"Talker", u"alert(\"two\\nlines\");\r\n"
                                                       u"reportError(\"first\");\r\n"
                                                       u"reportError(\"second\\nof two lines\");\r\n"
                                                       u"var frames = 0;\r\n"
                                                       u"function onUpdate() {\r\n"
                                                       u"  ++frames;\r\n"
                                                       u"  output(\"frame \" + frames);\r\n"
                                                       u"  scene.backgroundColor.r = frames * 40;\r\n"
                                                       u"  if (frames == 1)\r\n"
                                                       u"    missingFunction();\r\n"
                                                       u"}\r\n");
    builder.Stage(talker);
}

std::filesystem::path WriteConsolePresentation(const std::filesystem::path& folder)
{
    return WriteBuiltPresentation(folder, "console.qx", BuildConsole, kWidth, kHeight);
}

std::vector<std::string> LinesOf(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& start)
{
    std::vector<std::string> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    return found;
}

// "script error: FILE(LINE): MESSAGE" with the message's end as given.
bool IsScriptErrorLine(const std::string& line, const std::string& messageEnd)
{
    const size_t where = line.find("): ");
    return line.rfind("script error: ", 0) == 0 && where != std::string::npos && line.find('(') < where &&
           line.size() >= messageEnd.size() && line.compare(line.size() - messageEnd.size(), messageEnd.size(),
                                                            messageEnd) == 0;
}

TEST_F(TuvikHostTest, AnOffScreenRunIsAnAuthorsConsole)
{
    TempDirectory directory;
    const std::string show = WriteConsolePresentation(directory.GetPath()).string();
    struct Case {
        const char* options;
        int32_t frames;
        bool scriptErrors;
    };
    const Case cases[] = {
        {"--frames 5 --script-errors", 5, true},
        {"--frames 5", 5, false},
        {"--frames 1 --script-errors", 1, true},
        {"--frames 3", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string snapshot = directory.FilePath("frame.png").string();
        std::filesystem::remove(snapshot);
        const HostRun run = RunHost(std::string("--headless --size 32x24 ") + c.options + " --snapshot " +
                                    Quoted(snapshot) + " " + Quoted(show));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<std::string> lines = LinesOf(run.output);

        EXPECT_EQ(LinesStartingWith(lines, "alert: "), std::vector<std::string>{"alert: two\\nlines"}) << run.output;
        const std::vector<std::string> errors = LinesStartingWith(lines, "script error");
        if (c.scriptErrors) {
            ASSERT_EQ(errors.size(), 3u) << run.output;
            EXPECT_TRUE(IsScriptErrorLine(errors[0], ": first")) << errors[0];
            EXPECT_TRUE(IsScriptErrorLine(errors[1], ": second\\nof two lines")) << errors[1];
            EXPECT_TRUE(IsScriptErrorLine(errors[2], "missingFunction is not defined")) << errors[2];
        } else {
            EXPECT_TRUE(errors.empty()) << run.output;
        }

        std::vector<std::string> frames;
        for (int32_t n = 1; n <= c.frames; ++n)
            frames.push_back("output: frame " + std::to_string(n));
        EXPECT_EQ(LinesStartingWith(lines, "output: frame "), frames) << run.output;

        // The picture is the last frame's: its red is 40 per frame.
        const PixelImage frame = ReadPng(snapshot);
        ASSERT_EQ(frame.width, kWidth) << run.output;
        EXPECT_EQ(CheckRegion(frame, 0, 0, kWidth, kHeight, Rgba{uint8_t(c.frames * 40), 0, 0, 255}, 3), "");
    }
    // The run's switch left the stored preference as it was: never written.
    EXPECT_TRUE(IsPreferenceMissing("EnableScriptDebugger"));
}

// Two threads print at once: the control's, what the behavior says every
// frame, and the page's, the notices of the music the behavior aims at a
// file that is not there, one a frame, each failing on a thread of its own
// while the behavior speaks.
constexpr int kLinesEachFrame = 40;

void BuildChattyShow(SampleBuilder& builder)
{
    builder.SetUpPresentation(u"Chatty", kWidth, kHeight, Color(0.0f, 0.0f, 0.0f, 1.0f));
    CLayer& layer = builder.NewLayer(u"Stage", LayerPlacement{});
    builder.AddCamera(layer, u"Camera", Vector3(0.0f, 0.0f, -300.0f), Vector3(0.0f, 0.0f, 0.0f));
    builder.AddMusic(layer, u"Tune", u"missing-0.mp3", true);
    builder.AddBehavior(layer, u"Chatter",
                        WideString(("var frames = 0;\r\n"
                                    "function onUpdate() {\r\n"
                                    "  ++frames;\r\n"
                                    "  parent.Tune.remoteSource = \"missing-\" + frames + \".mp3\";\r\n"
                                    "  parent.Tune.startBuffering();\r\n"
                                    "  for (var i = 1; i <= " + std::to_string(kLinesEachFrame) + "; ++i)\r\n"
                                    "    output(\"frame \" + frames + \" says line \" + i + \" of its many\");\r\n"
                                    "}\r\n").c_str()));
    builder.Stage(layer);
}

TEST_F(TuvikHostTest, LinesOfScriptsAndNoticesPrintedAtOnceComeWhole)
{
    TempDirectory directory;
    const std::string show =
        WriteBuiltPresentation(directory.GetPath(), "chatty.qx", BuildChattyShow, kWidth, kHeight).string();
    const std::string noticeStart = "tuvik-host: notice: Media stream download of file://" +
                                    directory.GetPath().string() + "/missing-";
    const std::string noticeEnd = ".mp3 failed: no such file or directory";
    constexpr int32_t kFrames = 20;
    constexpr int kRuns = 6;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Standard output and standard error in one pipe, as on a terminal.
        const HostRun played = RunHost("--headless --frames " + std::to_string(kFrames) + " " + Quoted(show));
        ASSERT_EQ(played.exitCode, 0) << played.output;
        int said = 0;
        int told = 0;
        for (const std::string& line : LinesOf(played.output)) {
            if (line.find("notice") != std::string::npos || line.find("Media stream") != std::string::npos) {
                EXPECT_TRUE(line.starts_with(noticeStart) && line.ends_with(noticeEnd) &&
                            line.find("tuvik-host", 1) == std::string::npos)
                    << line;
                ++told;
            } else if (line.starts_with("output: ")) {
                // "output: frame F says line L of its many", nothing more or less.
                EXPECT_TRUE(line.starts_with("output: frame ") && line.find(" says line ") != std::string::npos &&
                            line.ends_with(" of its many") && line.find("output: ", 1) == std::string::npos)
                    << line;
                ++said;
            } else {
                EXPECT_TRUE(line.starts_with("tuvik-host: ") || line.starts_with("tuvik: ") ||
                            line.starts_with("state: ") || line.starts_with("onProgress: "))
                    << line;
            }
        }
        EXPECT_EQ(said, kFrames * kLinesEachFrame) << played.output;
        EXPECT_GE(told, 1) << played.output;
        if (HasFailure())
            break;
    }
}

}  // namespace
