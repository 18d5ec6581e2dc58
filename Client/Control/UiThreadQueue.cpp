/*
 * Collects work under lock_ and runs it from a GLib idle source on the bound context. Post appends
 * and makes sure one source is attached; Dispatch gives that source up and lets RunPending empty
 * the queue. The lock guards open_, pending_ and source_ but is not held while work runs, so work
 * may itself call Post or Close.
 */
#include "Client/Control/UiThreadQueue.h"

#include <glib.h>

UiThreadQueue::UiThreadQueue() : context_(g_main_context_ref_thread_default()) {}

UiThreadQueue::~UiThreadQueue()
{
    // Cleared first, so a RunPending further up the stack stops before it touches the members
    // destroyed here.
    alive_->store(false);
    Close();
    g_main_context_unref(context_);
}

void UiThreadQueue::Open()
{
    std::lock_guard hold(lock_);
    open_ = true;
}

void UiThreadQueue::Close()
{
    // Declared before the lock guard and so destroyed after the unlock: destructors of dropped
    // work may call into the queue without deadlocking.
    std::deque<std::function<void()>> dropped;
    std::lock_guard hold(lock_);
    open_ = false;
    dropped.swap(pending_);
    if (source_) {
        g_source_destroy(source_);
        g_source_unref(source_);
        source_ = nullptr;
    }
}

bool UiThreadQueue::IsOpen() const
{
    std::lock_guard hold(lock_);
    return open_;
}

bool UiThreadQueue::Post(std::function<void()> work)
{
    std::lock_guard hold(lock_);
    if (!open_)
        return false;
    pending_.push_back(std::move(work));
    Schedule();
    return true;
}

// With the lock held.
void UiThreadQueue::Schedule()
{
    // Three posts before the loop turns share one source, and its single dispatch runs all three.
    if (source_)
        return;
    source_ = g_idle_source_new();
    g_source_set_callback(source_, &UiThreadQueue::Dispatch, this, nullptr);
    g_source_attach(source_, context_);
}

int UiThreadQueue::Dispatch(void* self)
{
    auto* queue = static_cast<UiThreadQueue*>(self);
    {
        // Given up before the work runs, so that a Post made by that work attaches a new source.
        std::lock_guard hold(queue->lock_);
        if (queue->source_) {
            g_source_unref(queue->source_);
            queue->source_ = nullptr;
        }
    }
    queue->RunPending();
    return G_SOURCE_REMOVE;
}

void UiThreadQueue::RunPending()
{
    // One at a time: a piece of work may close the queue, post more or
    // end the queue altogether.
    const std::shared_ptr<std::atomic<bool>> alive = alive_;
    while (alive->load()) {
        std::function<void()> work;
        {
            std::lock_guard hold(lock_);
            if (pending_.empty())
                return;
            work = std::move(pending_.front());
            pending_.pop_front();
        }
        // The work may destroy the queue; it was moved to the stack, and the local alive keeps the
        // flag readable for the next test.
        work();
    }
}
