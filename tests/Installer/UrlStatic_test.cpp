/*
 * Clicks a link control and checks what it starts, which colour it takes and which message box it
 * shows. A small shell script stands in for the program that opens addresses and writes its
 * arguments to a file, while a dialog responder collects the boxes and answers them. A test can
 * thus tell an opened address by the file and a refused one by the box.
 */
#include "Installer/UrlStatic.h"

#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/MessageBox.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class UrlStaticTest : public ::testing::Test {
protected:
    UrlStaticTest()
        : responder_([this](const DialogRequest& request) {
            // Each request is kept for the test to look at and answered with OK at once, so no box
            // waits for a user.
            boxes_.push_back(request);
            DialogAnswer answer;
            answer.button = IDOK;
            return answer;
        })
    {
        // An opener that writes down each argument it was given.
        opener_ = directory_
                      .WriteFile("opener", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '"
                                               + Recorded().string() + "'\n")
                      .string();
        // The script is started as a program, so its owner needs the right to execute it.
        std::filesystem::permissions(opener_, std::filesystem::perms::owner_all);
    }

    // The file the script writes; it does not exist until the opener has run.
    std::filesystem::path Recorded() const { return directory_.FilePath("arguments"); }

    // Members are built in this order and destroyed in reverse. The responder's callback writes to
    // boxes_, so it has to come after the list and be gone before it.
    TempDirectory directory_;
    std::string opener_;
    std::vector<DialogRequest> boxes_;
    ScopedDialogResponder responder_;
};

TEST_F(UrlStaticTest, AClickOpensTheAddressAndTheLinkTurnsVisited)
{
    // The text is the host name and, without an address, the address too.
    CUrlStatic link("www.tuvik.example", "https://www.tuvik.example/", opener_);
    EXPECT_EQ(link.GetTextColor(), kLinkColor);
    EXPECT_EQ(link.Click(), kLinkOpened);
    // The opener is a process of its own and may still be running when Click returns. The shell
    // creates the file before printf writes to it, so the test waits first for the file and then
    // for a complete line.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(Recorded()); }));
    ASSERT_TRUE(WaitUntil([&] { return TempDirectory::ReadFile(Recorded()).find('\n') != std::string::npos; }));
    // The script puts each argument on its own line in brackets, so a single line shows that the
    // address came as one argument.
    EXPECT_EQ(TempDirectory::ReadFile(Recorded()), "[https://www.tuvik.example/]\n");
    EXPECT_TRUE(link.IsVisited());
    EXPECT_EQ(link.GetTextColor(), kVisitedLinkColor);
    // The hover colour wins while the pointer is over it.
    link.SetHovering(true);
    EXPECT_NE(link.GetTextColor(), kVisitedLinkColor);
    link.SetHovering(false);
    EXPECT_EQ(link.GetTextColor(), kVisitedLinkColor);
    EXPECT_TRUE(boxes_.empty());
}

// An address that must be refused, and why. Without an opener even a good https address fails,
// with a reason of its own.
struct RefusedCase {
    const char* text;
    const char* url;
    bool withOpener;
    const char* reason;
};

TEST_F(UrlStaticTest, AnAddressThatCannotBeOpenedIsExplainedAndNeverStarted)
{
    const RefusedCase cases[] = {
        {"a file", "file:///etc/passwd", true, "The operating system denied\naccess to the specified file."},
        {"a script", "javascript:alert(1)", true, "The operating system denied\naccess to the specified file."},
        {"", "https://host.example/two words", true, "The operating system denied\naccess to the specified file."},
        {"host.example", "https://host.example/", false, "There is no application associated\nwith the given filename extension."},
    };
    for (const RefusedCase& entry : cases) {
        // All cases share one fixture, so boxes from the case before must go or the count of one
        // below would be wrong.
        boxes_.clear();
        CUrlStatic link(entry.text, entry.url, entry.withOpener ? opener_ : std::string());
        // The result follows the convention of ShellExecute, where values above 32 mean success
        // and the rest are error codes.
        EXPECT_LE(link.Click(), 32) << entry.url;
        EXPECT_FALSE(link.IsVisited());
        EXPECT_EQ(link.GetTextColor(), kLinkColor);
        ASSERT_EQ(boxes_.size(), 1u) << entry.url;
        EXPECT_EQ(boxes_[0].text, std::string("Unable to open hyperlink:\n\n") + entry.reason);
        EXPECT_EQ(boxes_[0].style, MB_OK | MB_ICONWARNING);
    }
    EXPECT_FALSE(std::filesystem::exists(Recorded())) << "the opener ran";
}

TEST(HyperlinkFailureReason, NamesEveryKnownCodeAndNumbersTheRest)
{
    EXPECT_EQ(HyperlinkFailureReason(0), "The operating system is out\nof memory or resources.");
    EXPECT_EQ(HyperlinkFailureReason(26), "A sharing violation occurred. ");
    EXPECT_EQ(HyperlinkFailureReason(32), "The specified dynamic-link library was not found.");
    // Codes without a text of their own are shown as numbers, negative ones included.
    EXPECT_EQ(HyperlinkFailureReason(1), "Unknown Error (1) occurred.");
    EXPECT_EQ(HyperlinkFailureReason(-7), "Unknown Error (-7) occurred.");
}

} // namespace
