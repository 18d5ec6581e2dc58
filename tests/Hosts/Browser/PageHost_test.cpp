// The page host as a page: it reads an HTML page's object, creates the
// control from the engine library, prints its events and output, calls it
// by name and writes what it shows.
#include "IO/FileUrl.h"
#include "Platform/Com/ClassesRootText.h"
#include "Platform/Com/GuidText.h"
#include "Client/Control/TuvikClientIds.h"
#include "samples/SampleCatalog.h"
#include "tests/Hosts/Browser/ControlPage.h"
#include "tests/Hosts/Browser/TuvikHostRun.h"
#include "tests/support/EchoingPresentation.h"
#include "tests/support/SampleFrameChecks.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Tests run the host with a command line and judge it by its exit code and printed output. The
// folder holds the pages and, beside them, echoing.qx, so a page can name that presentation by a
// relative SOURCE.
class PageHostTest : public TuvikHostTest {
protected:
    // Members are initialised before this body runs, so the folder already exists when the
    // presentation is written into it.
    PageHostTest() { WriteEchoingPresentation(folder.GetPath()); }

    // The path comes back quoted, ready to be joined to a command line. A test that writes several
    // pages before its first run must name each one, or they would share page.html.
    std::string WritePage(const std::string& text, const std::string& name = "page.html")
    {
        folder.WriteFile(name, text);
        return Quoted(folder.FilePath(name).string());
    }

    TempDirectory folder;
};

// Where each text first appears after the one before; npos when one is
// missing or out of order.
size_t InOrder(const std::string& output, const std::vector<std::string>& texts)
{
    // Neighbouring texts may share one newline. "\nonProgress: 3 100\n" has 19 characters, but the
    // search moves on by 18, so a next text that starts with "\n" can match the newline that ended
    // this one.
    size_t at = 0;
    for (const std::string& text : texts) {
        at = output.find(text, at);
        if (at == std::string::npos)
            return at;
        // A line's end may begin the next text.
        at += text.size() - (text.ends_with('\n') ? 1 : 0);
    }
    // With the texts all found, this is the end of the last one or its closing newline, so callers
    // need only compare with npos.
    return at;
}

TEST_F(PageHostTest, ThePagesControlPresentsAndItsCommandComesBack)
{
    const std::string page = WritePage(PageText(Param("SOURCE", "echoing.qx")));
    const HostRun run = RunHost("--headless --frames 10 --size 64x48 --call internalCommand wave twice --call state " + page);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The presentation's answer is expected after both call lines: internalCommand and state are
    // printed first, and the event that the command caused comes later.
    EXPECT_NE(InOrder(run.output, {"tuvik-host: loading file://", "\nonProgress: 2 ", "\nonProgress: 3 100\n",
                                   "\ncall internalCommand: ", "\ncall state: 2\n",
                                   "\nexternalCommand: echo wave twice\n"}),
              std::string::npos)
        << run.output;
    // Looked for apart from the ordered list, which leaves open where the presentation's own
    // output falls among the events.
    EXPECT_NE(run.output.find("\noutput: echo ready\n"), std::string::npos) << run.output;
    // Nothing reports a load once it is complete.
    EXPECT_EQ(run.output.find("onProgress: 4"), std::string::npos) << run.output;
}

TEST_F(PageHostTest, APausedControlEndsTheRunOnItsLastFrame)
{
    const std::string page = WritePage(PageText(Param("SOURCE", "echoing.qx")));
    // Fifty frames are allowed, but the run has to end paused: the state line must read 3, where
    // the playing control in the test above answered 2.
    const HostRun run = RunHost("--headless --frames 50 --size 64x48 --call pause 1 " + page);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(InOrder(run.output, {"\nonProgress: 3 100\n", "\ncall pause: ", "\nstate: 3\n"}), std::string::npos)
        << run.output;
}

TEST_F(PageHostTest, ASnapshotShowsWhatThePagesControlDrew)
{
    const SampleEntry& sample = SampleCatalog().front();
    // The sample lies outside the page's folder, so the page names it by a full file URL instead
    // of a relative one.
    const std::string source = FileUrlFromPath((std::filesystem::path(TUVIK_SAMPLES_DIR) / sample.fileName).string());
    const std::string page = WritePage(PageText(Param("SOURCE", source)));
    const std::string snapshot = folder.FilePath("shown.png").string();
    // The host draws at the sample's own size, so the snapshot can be compared with what the
    // sample should show.
    const HostRun run = RunHost("--headless --frames 3 --size " + std::to_string(sample.width) + "x" +
                                std::to_string(sample.height) + " --snapshot " + Quoted(snapshot) + " " + page);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const PixelImage frame = ReadPng(snapshot);
    // A wrong size ends the test here, before the frame's contents are checked.
    ASSERT_EQ(frame.width, sample.width);
    ASSERT_EQ(frame.height, sample.height);
    EXPECT_EQ(CheckSampleFrame(sample, frame), "");
}

TEST_F(PageHostTest, CommandLineParametersOverrideThePages)
{
    // The page names a presentation that is not there, so a run that succeeds shows that the
    // command line's value was taken.
    const std::string page = WritePage(PageText(Param("SOURCE", "missing.qx")));
    const std::string echoing = FileUrlFromPath(folder.FilePath("echoing.qx").string());
    struct Case {
        std::string arguments;
        int exitCode;
        const char* says;
    };
    // Names match without regard to case and the last value wins: elsewhere.qx under SOURCE gives
    // way to echoing.qx under Source. A relative value is found beside the page; the case without
    // a page gives a full file URL.
    const Case cases[] = {
        {page, 2, "tuvik-host: error: 0x"},
        {"--param source=echoing.qx " + page, 0, "\noutput: echo ready\n"},
        {"--param SOURCE=" + Quoted(echoing), 0, "\noutput: echo ready\n"},
        {"--param SOURCE=elsewhere.qx --param Source=echoing.qx " + page, 0, "\noutput: echo ready\n"},
    };
    for (const Case& c : cases) {
        const HostRun run = RunHost("--headless --frames 2 --size 64x48 " + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
    }
}

TEST_F(PageHostTest, HostilePagesAndParametersAreRefusedWithAMessage)
{
    std::string manyParams;
    for (int i = 0; i < 300; ++i)
        manyParams += Param("p" + std::to_string(i), "v");
    struct Case {
        const char* name;
        std::string arguments;
        std::string says;
    };
    // The whole table, pages included, is built before the first run, so each page has its own
    // file name. The lengths in the last two messages follow from the arguments: 5 characters of
    // folder, 4040 letters and 3 of extension make 4048, and the file scheme's 7 make 4055. The
    // URL's 14 leading characters and 3000 letters make 3014.
    const Case cases[] = {
        {"too many params", WritePage(PageText(manyParams), "many.html"), "the page is refused"},
        {"a long value", WritePage(PageText(Param("SOURCE", std::string(70000, 'a'))), "long.html"), "the page is refused"},
        {"a large page", WritePage(std::string(1100000, ' ') + PageText(Param("SOURCE", "echoing.qx")), "large.html"),
         "the page is refused"},
        {"no object", WritePage("<html><body>nothing</body></html>", "empty.html"), "the page is refused"},
        {"another class", WritePage(PageText(Param("SOURCE", "echoing.qx"), ClassAttribute(Guid(1, 2, 3, 4))), "other.html"),
         "not the player's control"},
        {"a page on the network", "http://127.0.0.1:9/page.html", "local file only"},
        {"a missing page", Quoted(folder.FilePath("gone.html").string()), "cannot read the page " +
             folder.FilePath("gone.html").string() + ": no such file or directory\n"},
        {"a long parameter", "--param SOURCE=" + std::string(70000, 'b'), "too long"},
        {"a scheme the control refuses", WritePage(PageText(Param("SOURCE", "javascript:alert(1)")), "script.html"), "tuvik-host: error: 0x"},
        // The control drops a value beyond its length: it would have nothing to load.
        {"a source longer than a URL", WritePage(PageText(Param("SOURCE", "http://x.test/" + std::string(5000, 'c'))), "longurl.html"),
         "the page names no presentation"},
        // No page was given: the line names the presentation's own path or URL.
        {"a presentation path longer than a URL", Quoted("/tmp/" + std::string(4040, 'd') + ".qx"),
         "tuvik-host: the presentation's path is too long: as a file URL it has 4055 characters, the control takes at "
         "most 2048 (/tmp/ddd"},
        {"a presentation URL longer than a URL", "http://x.test/" + std::string(3000, 'e'),
         "tuvik-host: the presentation's URL is too long: it has 3014 characters, the control takes at most 2048 "
         "(http://x.test/eee"},
    };
    for (const Case& c : cases) {
        const HostRun run = RunHost("--headless --frames 2 --load-limit 3 " + c.arguments);
        // The cases share exit code 2, so the message is what tells one refusal from another. The
        // output is cut to 2000 characters because arguments here run to 70000.
        EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << "\n" << run.output.substr(0, 2000);
    }
}

TEST_F(PageHostTest, RegisteringWritesTheControlIntoTheStore)
{
    // The store must start without the control, or finding the entry after the run would prove
    // nothing. The test reads the same store that the host writes.
    EXPECT_FALSE(GetClassesRootText("Tuvik.ClientActiveX\\CurVer", ""));
    const HostRun run = RunHost("--register");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("registered the control"), std::string::npos) << run.output;
    // A missing entry is read as empty text, so the comparison fails with a message instead of
    // touching an absent value.
    EXPECT_EQ(GetClassesRootText("Tuvik.ClientActiveX\\CurVer", "").value_or(""), "Tuvik.ClientActiveX.1");
    // Registered, the control is not registered again by a page.
    const std::string page = WritePage(PageText(Param("SOURCE", "echoing.qx")));
    const HostRun played = RunHost("--headless --frames 2 --size 64x48 " + page);
    ASSERT_EQ(played.exitCode, 0) << played.output;
    EXPECT_EQ(played.output.find("registering the control"), std::string::npos) << played.output;
}

TEST_F(PageHostTest, AFirstRunRegistersTheControlItself)
{
    const std::string page = WritePage(PageText(Param("SOURCE", "echoing.qx")));
    // No --register is given: opening a page has to be enough to get the control registered.
    const HostRun run = RunHost("--headless --frames 2 --size 64x48 " + page);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Searching backwards from position 0 can match only at the very start, so the registering
    // line must be the first thing printed.
    EXPECT_EQ(run.output.rfind("tuvik-host: registering the control\n", 0), 0u) << run.output;
    // The entry only has to exist; its text is not compared.
    EXPECT_TRUE(GetClassesRootText("CLSID\\" + GuidText(CLSID_TuvikClient2) + "\\InprocServer32", ""));
}
} // namespace
