#include "Core/Player/PlayerHostProxy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Far beyond any healthy run: only a hang ends it.
constexpr auto kHangBound = std::chrono::seconds(120);

// A host whose confirm does not answer until the test lets it, and counts
// the calls that reach it.
class GatedHost : public PlayerHost {
public:
    bool GetHostInfo(std::shared_ptr<IScriptableObject>*) override { return false; }
    bool Confirm(const char16_t*) override
    {
        std::unique_lock hold(lock_);
        ++calls_;
        changed_.notify_all();
        changed_.wait(hold, [this] { return open_; });
        // Its own state, read after the wait.
        return answer_;
    }

    bool WaitUntilAsked()
    {
        std::unique_lock hold(lock_);
        return changed_.wait_for(hold, kHangBound, [this] { return calls_ > 0; });
    }
    void Open()
    {
        std::lock_guard hold(lock_);
        open_ = true;
        changed_.notify_all();
    }
    int32_t Calls()
    {
        std::lock_guard hold(lock_);
        return calls_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int32_t calls_ = 0;
    bool open_ = false;
    const bool answer_ = true;
};

// The player lets go of its host while a call is stuck in it: the player
// goes on at once, no later call reaches the host, and the stuck call ends
// in a host that lives until that call is done.
TEST(PlayerHostProxyTest, DetachingWhileACallIsStuckInTheHostDoesNotWaitForIt)
{
    PlayerHostProxy proxy;
    auto host = std::make_shared<GatedHost>();
    const std::weak_ptr<GatedHost> watched = host;
    proxy.SetHost(host);
    auto stuck = std::async(std::launch::async, [&proxy] { return proxy.Confirm(u"still there?"); });
    ASSERT_TRUE(host->WaitUntilAsked());

    auto detached = std::async(std::launch::async, [&proxy] { proxy.Detach(); });
    const bool returned = detached.wait_for(kHangBound) == std::future_status::ready;
    if (!returned)
        host->Open();
    ASSERT_TRUE(returned) << "the detach waited for the call stuck in the host";
    EXPECT_FALSE(proxy.Confirm(u"anyone?"));
    EXPECT_EQ(host->Calls(), 1);
    // Only the stuck call keeps the host now.
    GatedHost& gate = *host;
    host.reset();
    ASSERT_FALSE(watched.expired());
    gate.Open();
    EXPECT_TRUE(stuck.get());
    EXPECT_TRUE(watched.expired());
}

} // namespace
