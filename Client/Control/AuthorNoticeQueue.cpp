/*
 * Collects author notices under a lock and hands them out one at a time, dropping repeats and
 * keeping both the queue and the memory of told texts bounded.
 */
#include "Client/Control/AuthorNoticeQueue.h"

void AuthorNoticeQueue::OnAuthorNotice(const std::string& text) noexcept
{
    try {
        std::lock_guard hold(lock_);
        if (told_.contains(text))
            return;
        // The 257th different text empties the memory first, so earlier texts count as new again.
        if (told_.size() == kRemembered)
            told_.clear();
        told_.insert(text);
        // With 32 waiting, the oldest gives way to the new one.
        if (notices_.size() == kKept)
            notices_.pop_front();
        notices_.push_back(text);
    } catch (...) {
        // Out of memory: the notice is lost, as a log record would be.
    }
}

std::optional<std::string> AuthorNoticeQueue::Take()
{
    std::lock_guard hold(lock_);
    if (notices_.empty())
        return std::nullopt;
    std::string text = std::move(notices_.front());
    notices_.pop_front();
    return text;
}

AuthorNoticeSubscription::AuthorNoticeSubscription() : queue_(std::make_shared<AuthorNoticeQueue>())
{
    AddAuthorNoticeListener(queue_);
}

AuthorNoticeSubscription::~AuthorNoticeSubscription()
{
    RemoveAuthorNoticeListener(queue_.get());
}
