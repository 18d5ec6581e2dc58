/*
 * Hands work from calling threads to one owning thread. Caller and queue share a Request, whose
 * state goes from Queued to Running to Done, or from Queued to Withdrawn when the caller times out
 * or Close takes it first. The queue's lock and a request's lock are never held together, and
 * neither is held while the work or the waker runs.
 */
#include "Core/Utility/OwnerThreadCalls.h"
#include "Common/Code/Swallowing.h"

#include <chrono>
#include <condition_variable>

struct OwnerThreadCalls::Request {
    enum class State { Queued, Running, Done, Withdrawn };

    explicit Request(std::function<void()> task) : work(std::move(task)) {}

    std::function<void()> work;
    std::mutex lock;
    std::condition_variable changed;
    State state = State::Queued;
};

OwnerThreadCalls::~OwnerThreadCalls()
{
    Close();
}

bool OwnerThreadCalls::Call(std::function<void()> work, uint32_t timeoutMs)
{
    // Shared ownership keeps the request valid in the queue after a caller that timed out has
    // left.
    auto request = std::make_shared<Request>(std::move(work));
    std::function<void()> waker;
    {
        std::lock_guard lock(lock_);
        if (closed_)
            return false;
        queue_.push_back(request);
        // Copied under the lock but run outside it, so a waker that calls back into this object
        // does not deadlock.
        waker = waker_;
    }
    if (waker)
        waker();
    std::unique_lock lock(request->lock);
    const auto finished = [&] {
        return request->state == Request::State::Done || request->state == Request::State::Withdrawn;
    };
    // The state is tested before sleeping, so a request that finished already is not missed.
    if (!request->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished)) {
        // Tested under the request's lock, so the owner cannot start the work between this check
        // and the withdrawal.
        if (request->state == Request::State::Queued) {
            request->state = Request::State::Withdrawn;
            return false;
        }
        // Running: the work writes into the caller's memory, so wait it out.
        request->changed.wait(lock, finished);
    }
    return request->state == Request::State::Done;
}

void OwnerThreadCalls::SetWaker(std::function<void()> waker)
{
    std::lock_guard lock(lock_);
    waker_ = std::move(waker);
}

void OwnerThreadCalls::RunPending()
{
    std::vector<std::shared_ptr<Request>> taken;
    {
        std::lock_guard lock(lock_);
        // Takes the whole batch at once; work queued while it runs waits for the next RunPending.
        taken.swap(queue_);
    }
    for (const std::shared_ptr<Request>& request : taken) {
        {
            std::lock_guard lock(request->lock);
            if (request->state != Request::State::Queued)
                continue;
            request->state = Request::State::Running;
        }
        // The caller learns only that its work ran: a raise ends the work
        // and must not end the owner thread's loop.
        Swallowing(request->work);
        std::lock_guard lock(request->lock);
        request->state = Request::State::Done;
        request->changed.notify_all();
    }
}

void OwnerThreadCalls::Close()
{
    std::vector<std::shared_ptr<Request>> taken;
    {
        std::lock_guard lock(lock_);
        closed_ = true;
        taken.swap(queue_);
    }
    for (const std::shared_ptr<Request>& request : taken) {
        std::lock_guard lock(request->lock);
        if (request->state == Request::State::Queued) {
            request->state = Request::State::Withdrawn;
            request->changed.notify_all();
        }
    }
}

void OwnerThreadCalls::Reopen()
{
    std::lock_guard lock(lock_);
    closed_ = false;
}
