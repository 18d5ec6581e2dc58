/*
 * Checks the warnings a user can silence with a check box: one about the display driver and one
 * about presentations from an older version. A responder takes the place of the user, ticks the
 * box or not, and keeps each request with its thread. The choice is stored as a preference, so
 * most tests work under a scoped root and look at the stored value as well. The last test drives a
 * whole control to see when the warnings appear and on which thread.
 */
#include "Client/Control/ControlWarnings.h"

#include "Core/Player/PlayerHost.h"
#include "Platform/Gui/DialogResponder.h"
#include "Client/Support/PreferenceNames.h"
#include "Client/Support/Preferences.h"
#include "tests/support/ScopedTuvikRoot.h"
#include "tests/support/ScriptedControl.h"
#include "tests/support/UiThreadPump.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
// Answers each warning with the check box as told and keeps what it saw.
class WarningAnswers {
public:
    WarningAnswers()
        : responder_([this](const DialogRequest& request) {
              // Runs for each dialog shown while this object lives, so a dialog of another kind
              // fails the test too.
              EXPECT_EQ(request.kind, DialogKind::Warning);
              shown.push_back(request);
              threads.push_back(std::this_thread::get_id());
              return DialogAnswer{1, check, {}};
          })
    {
    }

    // Read anew at each dialog, so a test can tick the box halfway through.
    bool check = false;
    std::vector<DialogRequest> shown;
    std::vector<std::thread::id> threads;

private:
    // Comes last so that the members its callback uses exist before it and are destroyed after it.
    ScopedDialogResponder responder_;
};

struct WarningKind {
    const char* name;
    const char* preference;
    std::function<bool()> show;
    const char* textStart;
};

TEST(ControlWarningsTest, AWarningReturnsUntilItsBoxIsChecked)
{
    const WarningKind kinds[] = {
        {"driver", kPrefOpenGLDriverWarning, [] { return ShowDriverWarningOnce(true); },
         "Your display driver may be outdated!"},
        {"deprecated", kPrefDeprecatedPresentationWarning, [] { return ShowDeprecatedPresentationWarningOnce(); },
         "This presentation was created in an older version of Tuvik Studio."},
    };
    for (const WarningKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // A new root for each kind, so a choice stored in one round cannot silence the next.
        ScopedTuvikRoot root;
        WarningAnswers answers;
        EXPECT_TRUE(kind.show());
        EXPECT_TRUE(kind.show());
        uint32_t value = 7;
        // Showing a warning without a tick stores nothing at all, not even a 0.
        EXPECT_FALSE(PrefGetDword(kind.preference, value));
        answers.check = true;
        EXPECT_TRUE(kind.show());
        EXPECT_FALSE(kind.show());
        EXPECT_FALSE(kind.show());
        // Two showings without the tick and the one in which it was made. The last two calls
        // showed nothing.
        ASSERT_EQ(answers.shown.size(), 3u);
        EXPECT_EQ(answers.shown[0].title, "Warning");
        EXPECT_EQ(answers.shown[0].text.rfind(kind.textStart, 0), 0u) << answers.shown[0].text;
        ASSERT_TRUE(PrefGetDword(kind.preference, value));
        EXPECT_EQ(value, 1u);
    }
}

TEST(ControlWarningsTest, OnlyAValueAboveZeroKeepsTheWarningAway)
{
    // 0xFFFFFFFF is -1 when read as a signed number, so it is not above zero and the warning still
    // appears.
    const struct {
        uint32_t stored;
        bool shown;
    } cases[] = {{0, true}, {0xFFFFFFFFu, true}, {1, false}, {5, false}};
    for (const auto& c : cases) {
        ScopedTuvikRoot root;
        WarningAnswers answers;
        ASSERT_TRUE(PrefSetDword(kPrefDeprecatedPresentationWarning, c.stored));
        EXPECT_EQ(ShowDeprecatedPresentationWarningOnce(), c.shown) << c.stored;
    }
}

TEST(ControlWarningsTest, ADriverWithEverythingItNeedsIsNotWarnedAbout)
{
    ScopedTuvikRoot root;
    WarningAnswers answers;
    EXPECT_FALSE(ShowDriverWarningOnce(false));
    EXPECT_TRUE(answers.shown.empty());
}

TEST(ControlWarningsTest, TheControlWarnsAtStartUpAndForAnOldPresentationOnItsUiThread)
{
    // Created before the control, because activation already shows the first warning and needs
    // someone to answer it.
    WarningAnswers answers;
    ScriptedControl scripted(true);
    ASSERT_TRUE(scripted.Activate(320, 240));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_EQ(answers.shown[0].text.rfind("Your display driver", 0), 0u);
    ASSERT_NE(scripted.Player(), nullptr);
    PlayerHost* host = scripted.Player()->host.get();
    ASSERT_NE(host, nullptr);
    // The loading thread tells the host and goes on at once.
    std::thread loader([host] { EXPECT_TRUE(host->Notify(4, 0)); });
    loader.join();
    // Still one: Notify has returned on the loading thread without showing a box. The second
    // warning appears only once this thread pumps its queue.
    EXPECT_EQ(answers.shown.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return answers.shown.size() == 2; }));
    EXPECT_EQ(answers.shown[1].text.rfind("This presentation was created", 0), 0u);
    for (std::thread::id thread : answers.threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
}
} // namespace
