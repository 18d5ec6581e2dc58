/*
 * Checks the answers scripts get about mouse, window, dialogs, navigation and cursors, once with a
 * recording host and once with a proxy that has no host behind it. The viewport and presentation
 * are handed over as callbacks, so a test can change them after the hosts are built.
 */
#include "Core/Player/PlayerHostProxy.h"
#include "Core/Player/PlayerScriptHosts.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Utility/Rect.h"
#include "tests/support/RecordingPlayerHost.h"

#include <gtest/gtest.h>

namespace {

class PlayerScriptHostsTest : public ::testing::Test {
protected:
    PlayerScriptHosts MakeHosts(PlayerHost* host)
    {
        // The callbacks capture the fixture, so the returned object must not be used after it is
        // gone.
        return PlayerScriptHosts({host, [this] { return viewport; }, [this] { return presentation; }, nullptr});
    }

    Rect viewport{100, 0, 700, 600};
    CPresentation* presentation = nullptr;
    RecordingPlayerHost host;
};

TEST_F(PlayerScriptHostsTest, TheMouseIsReadRelativeToTheViewportAndTheWindowIsItsSize)
{
    PlayerScriptHosts hosts = MakeHosts(&host);
    host.SetCursorPosition(150, 10);
    int32_t x = 0;
    int32_t y = 0;
    hosts.GetPosition(&x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 10);
    // A null pointer for a coordinate is accepted.
    hosts.GetPosition(nullptr, &y);
    EXPECT_EQ(hosts.GetWidth(), 600);
    EXPECT_EQ(hosts.GetHeight(), 600);
    EXPECT_FALSE(hosts.GetButtonState(0));
}

TEST_F(PlayerScriptHostsTest, WithoutAHostEveryAnswerIsHarmless)
{
    PlayerHostProxy noHost;
    PlayerScriptHosts hosts = MakeHosts(&noHost);
    EXPECT_FALSE(hosts.Confirm(u"sure?"));
    EXPECT_FALSE(hosts.Navigate(u"http://example.com/", 0, u"", u"", u""));
    // The text must survive the call, since nobody answers the prompt.
    char16_t buffer[4] = {u'a', 0};
    hosts.Prompt(u"name?", u"", 4, buffer);
    EXPECT_EQ(buffer[0], u'a');
    int32_t x = 0;
    int32_t y = 0;
    hosts.GetPosition(&x, &y);
    // Without a host the cursor counts as 0, 0, and 0 - 100 gives -100.
    EXPECT_EQ(x, -100);
    EXPECT_EQ(y, 0);
}

TEST_F(PlayerScriptHostsTest, CursorsNeedAnActivePresentation)
{
    PlayerScriptHosts hosts = MakeHosts(&host);
    EXPECT_EQ(hosts.SetCursor(3), 0);
    EXPECT_EQ(hosts.GetCursor(), 0);
    EXPECT_EQ(hosts.SetCursorOverride(4), 0);
    EXPECT_TRUE(host.Cursors().empty());

    CPresentation active;
    presentation = &active;
    EXPECT_EQ(hosts.SetCursor(3), 0);
    EXPECT_EQ(host.Cursors(), (std::vector<int32_t>{3}));
    EXPECT_EQ(hosts.SetCursorOverride(5), 0);
    // The override hides the 3 set before.
    EXPECT_EQ(hosts.GetCursor(), 5);
    EXPECT_EQ(hosts.GetCursorOverride(), 5);
    // The host hears of the override only at the next tick.
    EXPECT_EQ(host.Cursors(), (std::vector<int32_t>{3}));
}

}  // namespace
