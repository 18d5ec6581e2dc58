#include "Client/Control/UiThreadDialogs.h"

#include <condition_variable>
#include <mutex>

struct UiThreadDialogs::Shared {
    std::mutex lock;
    std::condition_variable changed;
    // Counts the releases; a wait ends when it moves on.
    uint64_t release = 0;
    bool refused = false;
};

// One dialog handed over. Its end, run or dropped with the queue, wakes
// the waiting thread.
struct UiThreadDialogs::Call {
    Call(std::shared_ptr<Shared> shared, uint64_t release) : shared(std::move(shared)), release(release) {}
    ~Call()
    {
        std::lock_guard hold(shared->lock);
        shared->changed.notify_all();
    }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    std::shared_ptr<Shared> shared;
    const uint64_t release;
};

UiThreadDialogs::UiThreadDialogs(UiThreadQueue& ui)
    : ui_(ui), uiThread_(std::this_thread::get_id()), shared_(std::make_shared<Shared>())
{
}

UiThreadDialogs::~UiThreadDialogs()
{
    Refuse();
}

DialogAnswer UiThreadDialogs::Run(std::function<DialogAnswer()> dialog, const DialogAnswer& cancelled)
{
    if (std::this_thread::get_id() == uiThread_)
        return dialog();
    uint64_t release = 0;
    {
        std::lock_guard hold(shared_->lock);
        if (shared_->refused)
            return cancelled;
        release = shared_->release;
    }
    // The waiting side keeps only a weak hold: the posted work owns the
    // call, and its end (run or dropped) finishes it.
    // The answer outlives the call: the waiting side reads it once the
    // posted work has ended.
    auto outcome = std::make_shared<std::pair<bool, DialogAnswer>>(false, cancelled);
    auto call = std::make_shared<Call>(shared_, release);
    std::weak_ptr<Call> watched = call;
    const bool posted = ui_.Post([call = std::move(call), dialog = std::move(dialog), outcome] {
        {
            std::lock_guard hold(call->shared->lock);
            if (call->shared->release != call->release)
                return;
        }
        DialogAnswer shown = dialog();
        std::lock_guard hold(call->shared->lock);
        *outcome = {true, std::move(shown)};
    });
    if (!posted)
        return cancelled;
    std::unique_lock hold(shared_->lock);
    shared_->changed.wait(hold, [&] { return watched.expired() || shared_->release != release; });
    return outcome->first ? outcome->second : cancelled;
}

void UiThreadDialogs::Refuse()
{
    std::lock_guard hold(shared_->lock);
    shared_->refused = true;
    ++shared_->release;
    shared_->changed.notify_all();
}

void UiThreadDialogs::Accept()
{
    std::lock_guard hold(shared_->lock);
    shared_->refused = false;
}
