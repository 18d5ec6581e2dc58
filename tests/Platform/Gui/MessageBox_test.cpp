/*
 * Checks that ShowMessageBox hands its text, title and style to the current responder and returns
 * the button chosen there, that responders nest by scope, and which button SafeMessageBoxAnswer
 * gives for a style.
 */
#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/MessageBox.h"

#include <gtest/gtest.h>

#include <vector>

TEST(MessageBoxTest, TheResponderSeesTheBoxAndChoosesItsAnswer)
{
    std::vector<DialogRequest> asked;
    ScopedDialogResponder responder([&](const DialogRequest& request) {
        asked.push_back(request);
        return DialogAnswer{IDYES, false, {}};
    });
    EXPECT_EQ(ShowMessageBox(0, "Install now?\nSecond line", "Install", MB_YESNO | MB_ICONQUESTION), IDYES);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, DialogKind::MessageBox);
    EXPECT_EQ(asked[0].title, "Install");
    EXPECT_EQ(asked[0].text, "Install now?\nSecond line");
    EXPECT_EQ(asked[0].style, MB_YESNO | MB_ICONQUESTION);
}

TEST(MessageBoxTest, AnInnerResponderGivesWayToTheOuterOneWhenItEnds)
{
    ScopedDialogResponder outer([](const DialogRequest&) { return DialogAnswer{IDOK, false, {}}; });
    {
        // The inner responder alone is asked while its block lasts. Its end brings the outer one
        // back, so the same call answers IDCANCEL here and IDOK below.
        ScopedDialogResponder inner([](const DialogRequest&) { return DialogAnswer{IDCANCEL, false, {}}; });
        EXPECT_EQ(ShowMessageBox(0, "t", "c", MB_OKCANCEL), IDCANCEL);
    }
    EXPECT_EQ(ShowMessageBox(0, "t", "c", MB_OKCANCEL), IDOK);
}

TEST(MessageBoxTest, NobodyToAskAnswersTheSafeButton)
{
    // Icon flags must not sway the choice: MB_YESNO with a question icon still gives IDNO.
    const struct {
        uint32_t style;
        int32_t answer;
    } cases[] = {
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL, IDCANCEL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeMessageBoxAnswer(c.style), c.answer) << c.style;
}
