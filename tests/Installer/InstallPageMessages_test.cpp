/*
 * Checks the closing texts of an installation: ResultText for success and failure, and
 * FinalDisplayText, which adds the messages of a version file to it. The fixture's Load turns a
 * text-messages section into a complete version file on disk and parses that. Which messages were
 * shown is remembered between calls, so the order of the calls within a test matters.
 */
#include "Installer/InstallPageMessages.h"

#include "Installer/InstallErrors.h"
#include "tests/support/InstallerTestBed.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The version in this text has to equal both the one passed to ResultText and the one that Load
// gives its release.
constexpr const char* kThanks =
    "Thanks for installing Tuvik Client (2.0.1.0), the only way to view and interact with television-quality rich "
    "media.  \n\nFor increased performance and speed, ensure your Display Settings are set to High Color( 16-bit ) "
    "in your Display control-panel.";

class InstallPageMessagesTest : public ::testing::Test {
protected:
    VersionFile Load(const std::string& textMessages)
    {
        const TestRelease release{"2.0.1.0", {VersionedComponent("lib.so", "lib.cab", {2, 0, 1, 0}, "lib")},
                                  textMessages};
        const std::string text = VersionFileText(release, work_);
        VersionFile file;
        // An EXPECT, because a fatal assertion cannot be used in a function that returns a value.
        EXPECT_EQ(file.Load(work_.WriteFile("version.txt", text).c_str()), S_OK);
        return file;
    }

    ScopedTuvikRoot root_;
    TempDirectory work_;
};

TEST_F(InstallPageMessagesTest, TheResultTextTellsSuccessOrTheFailureWithItsTextAsItStands)
{
    EXPECT_EQ(std::string(ResultText(S_OK, "2.0.1.0", "").GetText()), kThanks);
    // The failure's text holds conversions and markup to show that it is inserted as it stands,
    // neither formatted again nor escaped.
    EXPECT_EQ(std::string(ResultText(kErrorFilesInUse, "2.0.1.0", "%s %n <b>in use</b>").GetText()),
              "Unable to install Tuvik Client due to the following error:\r\n\r\n[ %s %n <b>in use</b> ]\r\n\r\n"
              "Please reboot your computer and try to re-install. If installation continues to fail, please contact "
              "technical support.");
    // With no text for the failure, the bracketed part and its lead-in are left out.
    EXPECT_EQ(std::string(ResultText(E_FAIL, "2.0.1.0", "").GetText()),
              "Unable to install Tuvik Client.\r\n\r\nPlease reboot your computer and try to re-install. If "
              "installation continues to fail, please contact technical support.");
}

TEST_F(InstallPageMessagesTest, EachTextMessageIsShownOncePerUserAfterTheFinalText)
{
    // The version file holds a backslash and the letter n, two characters, which come out as a
    // line break.
    const VersionFile plain = Load("[TextMessages]\r\nnews=\\n<i>News</i> 100%\r\ntip=\\nA tip.\r\n");
    EXPECT_EQ(std::string(FinalDisplayText(plain, kThanks).GetText()),
              std::string(kThanks) + "\r\n<i>News</i> 100%\r\nA tip.");
    EXPECT_EQ(std::string(FinalDisplayText(plain, kThanks).GetText()), kThanks) << "shown twice";

    // A new message comes after the final text, which replaces the thanks.
    const VersionFile final = Load("[TextMessages]\r\nFINAL=<b>Version %s</b> &amp;\r\nnews=old\r\nmore=\\nMore.\r\n");
    // "news" stays away although its text is now different: a message counts as seen by its key.
    // The %s in FINAL becomes the release's version.
    EXPECT_EQ(std::string(FinalDisplayText(final, kThanks).GetText()), "<b>Version 2.0.1.0</b> &amp;\r\nMore.");
}

} // namespace
