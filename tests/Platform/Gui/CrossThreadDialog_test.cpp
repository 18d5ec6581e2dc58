/*
 * Checks how a dialog asked for on a worker thread is shown on the UI thread while the worker
 * waits for the answer. The test's thread plays the UI thread, so a request is served only while
 * the test pumps the main loop, and leaving it unpumped keeps the request pending. Cancelling, or
 * destroying the dialog object, must release the waiting worker with a safe answer and keep the
 * request from running later.
 */
#include "Platform/Gui/CrossThreadDialog.h"

#include "Platform/Gui/DialogResponder.h"
#include "Platform/Gui/GtkSession.h"
#include "tests/support/UiThreadPump.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

// Differs from the 7 and 5 that the requests return, so the answer tells whether a request ran or
// was cancelled.
constexpr int32_t kSafe = 42;

// A request asked on a thread of its own; its answer comes through the future.
std::future<int32_t> AskFromAnotherThread(CrossThreadDialog& dialog, std::atomic<int>& shown, int32_t answer = 7)
{
    // The async policy forces a real second thread. Dialog and counter are captured by reference
    // and have to outlive the call.
    return std::async(std::launch::async, [&dialog, &shown, answer] {
        return dialog.Run(
            [&shown, answer] {
                ++shown;
                return answer;
            },
            kSafe);
    });
}

bool Ready(const std::future<int32_t>& answer)
{
    // Waiting for zero seconds just polls, so the pump can go on between checks.
    return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

TEST(CrossThreadDialogTest, AMessageBoxAskedOnAnotherThreadIsShownOnTheUiThread)
{
    std::thread::id shownOn;
    DialogRequest seen;
    // Answers in place of a real box and notes the thread it was called on, so no display is
    // needed.
    ScopedDialogResponder responder([&](const DialogRequest& request) {
        shownOn = std::this_thread::get_id();
        seen = request;
        DialogAnswer answer;
        answer.button = IDYES;
        return answer;
    });
    CrossThreadDialog dialog;
    auto answer = std::async(std::launch::async,
                             [&] { return dialog.MessageBox(0, "Install?", "Offer", MB_YESNO | MB_ICONQUESTION); });
    // Pumping has to come before get: the worker waits for this thread's loop, and blocking here
    // first would leave both waiting for each other.
    ASSERT_TRUE(PumpUntil([&] { return Ready(answer); }));
    EXPECT_EQ(answer.get(), IDYES);
    EXPECT_EQ(shownOn, std::this_thread::get_id());
    EXPECT_EQ(seen.text, "Install?");
    EXPECT_EQ(seen.title, "Offer");
    EXPECT_EQ(seen.style, MB_YESNO | MB_ICONQUESTION);
}

TEST(CrossThreadDialogTest, CancellingEndsTheWaitWithTheSafeAnswerAndShowsNothing)
{
    CrossThreadDialog dialog;
    std::atomic<int> shown{0};
    auto answer = AskFromAnotherThread(dialog, shown);
    // The UI thread does not run its loop: the request stays pending.
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    dialog.Cancel();
    EXPECT_EQ(answer.get(), kSafe);
    // Runs whatever the cancelled request left in the loop, so a late showing would be counted.
    PumpPending();
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(dialog.IsCancelled());
}

TEST(CrossThreadDialogTest, AfterCancellingEveryRequestAnswersSafeAtOnce)
{
    CrossThreadDialog dialog;
    dialog.Cancel();
    std::atomic<int> shown{0};
    auto answer = AskFromAnotherThread(dialog, shown);
    EXPECT_EQ(answer.get(), kSafe);
    // On the UI thread a request normally runs at once, so this shows that cancellation is checked
    // there as well.
    EXPECT_EQ(dialog.Run([&] { return ++shown; }, kSafe), kSafe);
    PumpPending();
    EXPECT_EQ(shown, 0);
}

TEST(CrossThreadDialogTest, OnTheUiThreadTheRequestRunsAtOnce)
{
    CrossThreadDialog dialog;
    EXPECT_EQ(dialog.Run([] { return 5; }, kSafe), 5);
}

TEST(CrossThreadDialogTest, ARequestPendingWhenTheDialogGoesIsAnsweredSafeAndNeverRuns)
{
    std::atomic<int> shown{0};
    std::future<int32_t> answer;
    {
        CrossThreadDialog dialog;
        answer = AskFromAnotherThread(dialog, shown);
        EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    }
    EXPECT_EQ(answer.get(), kSafe);
    PumpPending();
    EXPECT_EQ(shown, 0);
}

// Message dialogs on screen now.
int VisibleMessageDialogs()
{
    int count = 0;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
        if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
            ++count;
    // The caller owns the list but not the windows in it, so just the list is freed.
    g_list_free(windows);
    return count;
}

// Shared by the test and its two timers. It lives on the test's stack, so both timers have to be
// gone before the test returns.
struct CancelWhenShown {
    CrossThreadDialog* dialog;
    bool seen = false;
    // The test had to close the box itself.
    bool forced = false;
};

// Turns a box left open into a failure instead of a hang; far past what a
// busy machine takes to show a box, so it never races the cancel.
int CloseWhatIsLeftOpen(void* data)
{
    auto* watch = static_cast<CancelWhenShown*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next)
        if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
            watch->forced = true;
            gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_DELETE_EVENT);
        }
    g_list_free(windows);
    return G_SOURCE_CONTINUE;
}

// Polls until a box is visible, then cancels once. Returning G_SOURCE_REMOVE ends the timer, and
// seen records that it did.
int CancelOnceABoxIsUp(void* data)
{
    auto* watch = static_cast<CancelWhenShown*>(data);
    if (VisibleMessageDialogs() == 0)
        return G_SOURCE_CONTINUE;
    watch->seen = true;
    watch->dialog->Cancel();
    return G_SOURCE_REMOVE;
}

TEST(CrossThreadDialogTest, CancellingClosesABoxThatIsOnScreen)
{
    if (!EnsureGtk())
        GTEST_SKIP() << "no display";
    CrossThreadDialog dialog;
    auto answer = std::async(std::launch::async, [&] { return dialog.MessageBox(0, "Install?", "Offer", MB_YESNO); });
    // The page closes while the box's own loop runs.
    CancelWhenShown watch{&dialog};
    // Both timers hang on the main loop and so also fire inside the box's nested loop, where the
    // test's own code cannot run.
    const guint timer = g_timeout_add(10, &CancelOnceABoxIsUp, &watch);
    const guint fallback = g_timeout_add_seconds(240, &CloseWhatIsLeftOpen, &watch);
    const bool ended = PumpUntil([&] { return Ready(answer); });
    // Once seen is set the timer has removed itself, and removing its id again would be an error
    // in GLib. The fallback keeps itself alive, so it is removed in any case.
    if (!watch.seen)
        g_source_remove(timer);
    g_source_remove(fallback);
    // Checked only after the timers are removed: a failed ASSERT returns at once and would leave
    // them pointing at a dead watch.
    ASSERT_TRUE(ended);
    EXPECT_TRUE(watch.seen);
    EXPECT_FALSE(watch.forced);
    // A yes/no box has no cancel button, so No is its safe answer.
    EXPECT_EQ(answer.get(), IDNO);
    ASSERT_TRUE(PumpUntil([] { return VisibleMessageDialogs() == 0; }));
}

} // namespace
