/*
 * Tests the host that stands between the player and the control. Dialogs, output and web addresses
 * go straight to the page set with SetPage, and an address the page does not take goes to the
 * desktop opener. Progress, external commands and fatal errors are instead posted to a
 * UiThreadQueue and reach the control when RunPending runs. The fixture records what arrives at
 * each end, so most checks compare lists of lines.
 */
#include "_Win32/TuvikClient/ControlPlayerHost.h"
#include "_Win32/TuvikClient/ProgressMessage.h"
#include "tests/support/RecordingControlPage.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Lines = std::vector<std::string>;

// The control's side: what reached it, and on which thread.
class RecordingControl : public IControlHostTarget {
public:
    void OnProgressMessage(int32_t state, int32_t done, int32_t total) override
    {
        Record("progress " + std::to_string(state) + " " + std::to_string(done) + "/" + std::to_string(total));
    }
    void OnExternalCommandMessage(const std::u16string& command, const std::u16string& parameter) override
    {
        // Copies each UTF-16 unit into one char, which is exact only for ASCII text such as these
        // tests use.
        Record("external [" + std::string(command.begin(), command.end()) + "] [" +
               std::string(parameter.begin(), parameter.end()) + "]");
    }
    void OnFatalErrorMessage(HRESULT code, int32_t, const std::u16string&, const std::u16string&, int32_t line) override
    {
        Record("fatal " + std::to_string(code) + " " + std::to_string(line));
    }

    Lines lines;
    std::vector<std::thread::id> threads;

private:
    // Both vectors grow together, so threads[i] is the thread that delivered lines[i].
    void Record(std::string line)
    {
        lines.push_back(std::move(line));
        threads.push_back(std::this_thread::get_id());
    }
};

class ControlPlayerHostTest : public ::testing::Test {
protected:
    // The fixture is built on the thread that runs the test body, so that thread plays the UI
    // thread and calls RunPending.
    ControlPlayerHostTest() { ui.Open(); }

    ControlPlayerHost MakeHost(bool scriptErrorBoxes = true)
    {
        // Stands for the desktop's URL opener: it notes the address and reports success, so
        // nothing is really opened.
        return ControlPlayerHost(control, ui, [this](const std::u16string& url) {
            desktop.push_back(std::string(url.begin(), url.end()));
            return true;
        }, scriptErrorBoxes);
    }

    RecordingControl control;
    UiThreadQueue ui;
    Lines desktop;
};

TEST_F(ControlPlayerHostTest, DialogsReachThePageWithTheControlsTitlesAndAnswers)
{
    auto page = std::make_shared<RecordingControlPage>(RecordingControlPage::Answers{true, u"a very long answer"});
    ControlPlayerHost host = MakeHost();
    host.SetPage(page);
    host.Alert(u"careful");
    EXPECT_TRUE(host.Confirm(u"sure?"));
    // Filled without a terminator, so the string read back ends properly only if Prompt writes
    // one. The size of 7 counts that terminator, leaving room for the six characters of "a very".
    char16_t answer[7] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
    host.Prompt(u"name?", u"guest", 7, answer);
    EXPECT_EQ(std::u16string(answer), u"a very");
    // The percent signs must come out unchanged: the text is data and not a format string.
    host.DebugOutput(u"hello %s%n");
    host.Beep();
    EXPECT_EQ(page->Lines(), (Lines{"alert [Tuvik Script Alert]: careful", "confirm [Tuvik Script Confirm]: sure?",
                                    "prompt: name? [guest]", "output: hello %s%n", "beep"}));
}

TEST_F(ControlPlayerHostTest, WithoutAPageConfirmAndPromptCancel)
{
    ControlPlayerHost host = MakeHost();
    EXPECT_FALSE(host.Confirm(u"sure?"));
    char16_t answer[4] = {u'k', u'e', u'p', 0};
    // Cancelling leaves the caller's buffer alone; the default "guest" is not copied in either.
    host.Prompt(u"name?", u"guest", 4, answer);
    EXPECT_EQ(std::u16string(answer), u"kep");
    host.Alert(u"nobody hears this");
}

TEST_F(ControlPlayerHostTest, APromptAnswerIsCutToTheLimitAndToTheBuffer)
{
    auto page = std::make_shared<RecordingControlPage>(
        RecordingControlPage::Answers{false, std::u16string(400, u'z')});
    ControlPlayerHost host = MakeHost();
    host.SetPage(page);
    std::u16string buffer(1000, u'-');
    host.Prompt(u"?", u"", static_cast<int32_t>(buffer.size()), buffer.data());
    // The 400-character answer would fit the buffer of 1000, so here the limit does the cutting.
    EXPECT_EQ(std::u16string(buffer.c_str()).size(), ControlPlayerHost::kPromptAnswerLimit);
    char16_t small[1] = {u'-'};
    // A buffer of one character has room for the terminator only, so the answer becomes empty.
    host.Prompt(u"?", u"", 1, small);
    EXPECT_EQ(small[0], u'\0');
}

TEST_F(ControlPlayerHostTest, CancelInAScriptErrorBoxEndsTheBoxesForGood)
{
    // The third answer is the reply to the script error box; false means Cancel.
    auto page = std::make_shared<RecordingControlPage>(RecordingControlPage::Answers{false, {}, false});
    ControlPlayerHost host = MakeHost();
    host.SetPage(page);
    host.ScriptError(3, 0, u"Invalid Argument", u"Greeting", 0, 12);
    // This second error adds no line to the page, because the Cancel before it switched the boxes
    // off for this host.
    host.ScriptError(3, 0, u"again", u"Greeting", 0, 13);
    EXPECT_FALSE(host.ScriptErrorBoxesOn());
    EXPECT_EQ(page->Lines(), (Lines{"script error [Tuvik Script Error]: Script Error: Greeting(12)\r\n\r\nInvalid "
                                    "Argument\r\nPress Retry to continue or Cancel to supress additional error "
                                    "messages."}));
}

TEST_F(ControlPlayerHostTest, ScriptErrorBoxesStayAwayWhenSwitchedOff)
{
    auto page = std::make_shared<RecordingControlPage>();
    ControlPlayerHost host = MakeHost(false);
    host.SetPage(page);
    host.ScriptError(3, 0, u"Invalid Argument", u"Greeting", 0, 12);
    EXPECT_TRUE(page->Lines().empty());
}

TEST_F(ControlPlayerHostTest, OpenUrlReachesOnlyWebPagesThroughThePageOrTheDesktop)
{
    struct Case {
        const char16_t* url;
        bool pageNavigates;
        Lines pageLines;
        Lines desktopUrls;
    };
    // Only http and https addresses get through. The page is asked first, and the desktop sees the
    // address only when the page does not navigate. Refused schemes and bare paths reach neither,
    // whichever way the page would have answered.
    const Case cases[] = {
        {u"https://example.test/a", true, {"navigate: https://example.test/a 2 _blank p h"}, {}},
        {u"http://example.test/b", false, {"navigate: http://example.test/b 2 _blank p h"}, {"http://example.test/b"}},
        {u"javascript:alert(document.cookie)", true, {}, {}},
        {u"file:///etc/passwd", false, {}, {}},
        {u"vbscript:x", false, {}, {}},
        {u"/usr/bin/xterm", false, {}, {}},
        {u"mailto:a@example.test", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::u16string_view(c.url).size());
        desktop.clear();
        auto page = std::make_shared<RecordingControlPage>(RecordingControlPage::Answers{false, {}, true, c.pageNavigates});
        ControlPlayerHost host = MakeHost();
        host.SetPage(page);
        // The result is true for refused addresses too, so it does not tell the caller whether
        // anything was opened.
        EXPECT_TRUE(host.OpenUrl(c.url, 2, u"_blank", u"p", u"h"));
        EXPECT_EQ(page->Lines(), c.pageLines);
        EXPECT_EQ(desktop, c.desktopUrls);
    }
}

TEST_F(ControlPlayerHostTest, ProgressCommandsAndErrorsReachTheControlOnlyOnTheUiThread)
{
    ControlPlayerHost host = MakeHost();
    std::thread controlThread([&] {
        host.LoadProgress(2, u"", 50, 100);
        host.ExternalCommand(u"", u"");
        host.ExternalCommand(u"play", u"intro");
        host.SetFatalError(MakeHResult(0x80042905u), 0, u"stopped", u"Core\\Controller", 12);
    });
    // Once the thread has been joined all its calls have returned, so an empty list proves they
    // were only queued and not still on their way.
    controlThread.join();
    EXPECT_TRUE(control.lines.empty());
    ui.RunPending();
    // Delivery keeps the order of posting, and a command with two empty strings is still
    // delivered.
    EXPECT_EQ(control.lines, (Lines{"progress 2 50/100", "external [] []", "external [play] [intro]",
                                    "fatal " + std::to_string(MakeHResult(0x80042905u)) + " 12"}));
    for (std::thread::id thread : control.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(ControlPlayerHostTest, AClosedQueueLosesWhatIsPosted)
{
    ControlPlayerHost host = MakeHost();
    host.LoadProgress(2, u"", 1, 2);
    // Closing drops the progress message already waiting as well as the command posted afterwards.
    ui.Close();
    host.ExternalCommand(u"lost", u"");
    ui.RunPending();
    EXPECT_TRUE(control.lines.empty());
}

struct PercentCase {
    int32_t done;
    int32_t total;
    int32_t percent;
};

TEST(ProgressMessageTest, PercentComesFromTheValuesCutTo16Bits)
{
    // Done and total are each cut to their low 16 bits before dividing: 70000 - 65536 = 4464, so
    // 2232 of 70000 gives 50. The quotient is rounded down, as 2 of 3 gives 66. A total of 0 gives
    // 0 instead of a division by zero, and 150 of 100 is not capped.
    const PercentCase cases[] = {
        {50, 100, 50}, {150, 100, 150}, {5, 0, 0}, {1, 3, 33}, {2, 3, 66},
        // 70000 is 4464 once cut.
        {4464, 70000, 100}, {2232, 70000, 50}, {70000, 70000, 100},
    };
    for (const PercentCase& c : cases) {
        const ProgressMessage message = ProgressMessage::Make(2, c.done, c.total);
        EXPECT_EQ(message.Percent(), c.percent) << c.done << "/" << c.total;
        EXPECT_EQ(message.Total(), static_cast<uint32_t>(c.total) & 0xFFFFu);
    }
}

} // namespace
