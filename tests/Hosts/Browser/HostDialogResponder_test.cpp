#include "Hosts/Browser/HostDialogResponder.h"

#include "Platform/Gui/MessageBox.h"
#include "Platform/Gui/PopupMenu.h"
#include "Platform/Gui/PromptDialog.h"
#include "Platform/Gui/WarningDialog.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
// The control's script error box: its file and line, a blank line, the
// message (here of two lines) and what Retry and Cancel do.
constexpr const char* kBoxText = "Script Error: show.js(12)\r\n\r\nboom\nat the second line\r\nPress Retry to continue "
                                 "or Cancel to supress additional error messages.";

TEST(HostDialogResponderTest, OffScreenEachDialogIsPrintedAndAnsweredAsTheCommandLineSays)
{
    const struct {
        bool confirm;
        std::string prompt;
        int32_t confirmAnswer;
    } cases[] = {{true, "Ada", IDOK}, {false, "", IDCANCEL}};
    for (const auto& c : cases) {
        std::ostringstream out;
        ConsoleLines lines(out);
        const ScopedDialogResponder responder(MakeHostDialogResponder(lines, {c.confirm, c.prompt}, nullptr));
        EXPECT_EQ(ShowMessageBox(0, "careful\r\nnow", "Tuvik Script Alert", MB_OK | MB_ICONWARNING, "alert"), IDOK);
        EXPECT_EQ(ShowMessageBox(0, "sure?", "Tuvik Script Confirm", MB_OKCANCEL, "confirm"), c.confirmAnswer);
        EXPECT_EQ(ShowPromptDialog(0, "name?", "guest"), c.prompt);
        // Retry keeps the boxes; the page's site prints the error's line.
        EXPECT_EQ(ShowMessageBox(0, kBoxText, "Tuvik Script Error", MB_RETRYCANCEL, "script error"), IDRETRY);
        EXPECT_FALSE(ShowWarningDialog(0, "Warning", "old"));
        // The control's box for a failure the user should know of.
        EXPECT_EQ(ShowMessageBox(0, "no applet", "Warning", MB_OK | MB_ICONWARNING, "warning"), IDOK);
        EXPECT_EQ(ShowPopupMenu(0, 1, 2, {{5, "Five", false, false}}), 0);
        EXPECT_EQ(ShowMessageBox(0, "Install?", "Update", MB_YESNO), IDNO);
        EXPECT_EQ(out.str(), "alert: careful\\nnow\n"
                             "confirm: sure? -> " + std::string(c.confirm ? "yes" : "no") + "\n"
                             "prompt: name? -> " + c.prompt + "\n"
                             "warning: old\n"
                             "warning: no applet\n"
                             "menu\n"
                             "message box: Update: Install?\n");
    }
}
} // namespace
