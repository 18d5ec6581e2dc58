/*
 * Registers a listener for as long as the object lives and collects each notice in it. The texts
 * and their mutex belong to the listener, so a notice from another thread can arrive while a test
 * reads or clears.
 */
#include "tests/support/RecordingAuthorNotices.h"

#include <mutex>

class RecordingAuthorNotices::Listener final : public AuthorNoticeListener {
public:
    void OnAuthorNotice(const std::string& text) noexcept override
    {
        std::lock_guard hold(lock);
        texts.push_back(text);
    }

    mutable std::mutex lock;
    std::vector<std::string> texts;
};

RecordingAuthorNotices::RecordingAuthorNotices() : listener_(std::make_shared<Listener>())
{
    AddAuthorNoticeListener(listener_);
}

RecordingAuthorNotices::~RecordingAuthorNotices()
{
    // The listener is taken off by its address, so it must still be held here.
    RemoveAuthorNoticeListener(listener_.get());
}

std::vector<std::string> RecordingAuthorNotices::Texts() const
{
    std::lock_guard hold(listener_->lock);
    return listener_->texts;
}

void RecordingAuthorNotices::Clear()
{
    std::lock_guard hold(listener_->lock);
    listener_->texts.clear();
}
