/*
 * Queues a call on the default GLib main context and blocks the sender until the call is done or
 * the channel closes. The lock, the condition and the closed flag live in a State that the channel
 * and each queued call share, so a call left in the queue can still look at them after the channel
 * is destroyed.
 */
#include "Installer/UiThreadChannel.h"

#include <glib.h>

struct UiThreadChannel::State {
    std::mutex lock;
    std::condition_variable changed;
    bool closed = false;
};

namespace {

struct SentCall {
    std::shared_ptr<UiThreadChannel::State> state;
    std::function<void()> call;
    bool done = false;
};

} // namespace

UiThreadChannel::UiThreadChannel() : state_(std::make_shared<State>()), uiThread_(std::this_thread::get_id()) {}

UiThreadChannel::~UiThreadChannel()
{
    Close();
}

bool UiThreadChannel::Send(std::function<void()> call)
{
    if (IsUiThread()) {
        std::unique_lock<std::mutex> hold(state_->lock);
        if (state_->closed)
            return false;
        // Released before the call, which may itself use Send or Close and would otherwise
        // deadlock.
        hold.unlock();
        call();
        return true;
    }
    auto sent = std::make_shared<SentCall>(SentCall{state_, std::move(call)});
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        if (state_->closed)
            return false;
    }
    // The main context holds its own reference: the call may still be
    // queued when the sender has given up. A source of its own, never an
    // invoke: that would run the call here while nobody owns the context.
    GSource* source = g_idle_source_new();
    // Idle sources normally wait behind events and redrawing; this priority puts the call level
    // with ordinary events.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            auto& sentCall = *static_cast<std::shared_ptr<SentCall>*>(data);
            State& state = *sentCall->state;
            bool closed = false;
            {
                std::lock_guard<std::mutex> hold(state.lock);
                closed = state.closed;
            }
            // Closed is tested again because Close may have come after the sender's own test.
            if (!closed)
                sentCall->call();
            std::lock_guard<std::mutex> hold(state.lock);
            sentCall->done = true;
            state.changed.notify_all();
            return G_SOURCE_REMOVE;
        },
        new std::shared_ptr<SentCall>(sent), [](gpointer data) { delete static_cast<std::shared_ptr<SentCall>*>(data); });
    g_source_attach(source, nullptr);
    g_source_unref(source);
    std::unique_lock<std::mutex> hold(state_->lock);
    state_->changed.wait(hold, [&] { return sent->done || state_->closed; });
    // A call that has run still counts as false if the channel closed before the sender woke.
    return sent->done && !state_->closed;
}

void UiThreadChannel::Close()
{
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->closed = true;
    state_->changed.notify_all();
}
