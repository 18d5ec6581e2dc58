/*
 * Puts notices for page authors into a queue, directly or through a subscription to the engine's
 * log, and takes them out again one by one. Take answers an empty optional once nothing waits,
 * which is what ends the draining helper.
 */
#include "Client/Control/AuthorNoticeQueue.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> TakeAll(AuthorNoticeQueue& queue)
{
    std::vector<std::string> taken;
    while (const std::optional<std::string> text = queue.Take())
        taken.push_back(*text);
    return taken;
}

// A mistake the engine meets again (a track bound once in the library and
// once on stage, a stream that fails at every loop) is told once.
TEST(AuthorNoticeQueueTest, KeepsEachTextOnceOldestFirst)
{
    AuthorNoticeQueue queue;
    for (const char* text : {"b", "a", "b", "c", "a"})
        queue.OnAuthorNotice(text);
    EXPECT_EQ(TakeAll(queue), (std::vector<std::string>{"b", "a", "c"}));
    // "a" has already been taken by now, yet it is refused: a text is remembered after it has left
    // the queue.
    queue.OnAuthorNotice("a");
    EXPECT_EQ(queue.Take(), std::nullopt);
}

TEST(AuthorNoticeQueueTest, KeepsOnlyTheLatestWhenNobodyTakesThem)
{
    AuthorNoticeQueue queue;
    // Five more than fit, so notices 0 to 4 are dropped and "notice 5" is the oldest left.
    const size_t made = AuthorNoticeQueue::kKept + 5;
    for (size_t i = 0; i < made; ++i)
        queue.OnAuthorNotice("notice " + std::to_string(i));
    const std::vector<std::string> taken = TakeAll(queue);
    ASSERT_EQ(taken.size(), AuthorNoticeQueue::kKept);
    EXPECT_EQ(taken.front(), "notice 5");
    EXPECT_EQ(taken.back(), "notice " + std::to_string(made - 1));
}

TEST(AuthorNoticeQueueTest, ASubscriptionHearsTheEngineUntilItEnds)
{
    std::optional<std::string> heard;
    {
        AuthorNoticeSubscription subscription;
        // The quotes and the "COMPONENT: " prefix do not reach the notice: with "mistake" filled
        // in, "the mistake" is heard.
        QVLogAuthorNotice(1, u"Core\\Here", 1, QVLOG_COMPONENT, u"\"COMPONENT: the %s\"", "mistake");
        heard = subscription.Take();
        EXPECT_EQ(subscription.Take(), std::nullopt);
    }
    EXPECT_EQ(heard, "the mistake");
}

} // namespace
