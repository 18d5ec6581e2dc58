#pragma once
// The engine's notices of an author's mistakes (Common/Code/AuthorNotices.h)
// that a control keeps until its host takes them: each text once, oldest
// first, bounded so a host that never asks costs little.
#include "Common/Code/AuthorNotices.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

class AuthorNoticeQueue final : public AuthorNoticeListener {
public:
    static constexpr size_t kKept = 32;
    // Texts remembered as told; beyond them a repeated one is kept again.
    static constexpr size_t kRemembered = 256;

    void OnAuthorNotice(const std::string& text) noexcept override;
    std::optional<std::string> Take();

private:
    std::mutex lock_;
    std::deque<std::string> notices_;
    std::unordered_set<std::string> told_;
};

// Hears the engine's notices from its making to its end.
class AuthorNoticeSubscription {
public:
    AuthorNoticeSubscription();
    ~AuthorNoticeSubscription();
    AuthorNoticeSubscription(const AuthorNoticeSubscription&) = delete;
    AuthorNoticeSubscription& operator=(const AuthorNoticeSubscription&) = delete;

    std::optional<std::string> Take() { return queue_->Take(); }

private:
    std::shared_ptr<AuthorNoticeQueue> queue_;
};
