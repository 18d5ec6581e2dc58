#pragma once
// Work that must run on one thread (the one a GL context is current on),
// asked for from others. A caller on another thread queues its work and
// waits; the owning thread runs what is queued whenever it calls RunPending.
// A caller never touches this object again once its work is queued, so it
// may be woken by Close while the owner goes away.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class OwnerThreadCalls {
public:
    OwnerThreadCalls() = default;
    ~OwnerThreadCalls();
    OwnerThreadCalls(const OwnerThreadCalls&) = delete;
    OwnerThreadCalls& operator=(const OwnerThreadCalls&) = delete;

    // Queues the work and waits until the owning thread has run it (true),
    // or until the time runs out or the queue is closed before it ran
    // (false; the work then never runs). Work already running is always
    // waited for, so whatever it writes into is never written after this
    // returns.
    bool Call(std::function<void()> work, uint32_t timeoutMs);

    // On the owning thread: runs every call queued so far, in order, and
    // wakes each caller. Work that raises counts as done.
    void RunPending();

    // Called on the caller's thread after each call is queued, so an owner
    // that sleeps between frames can be woken to serve it.
    void SetWaker(std::function<void()> waker);

    // Wakes every waiting caller with false and refuses later calls.
    void Close();
    // Takes calls again after Close.
    void Reopen();

private:
    struct Request;

    std::mutex lock_;
    // A vector, not a deque: an empty one holds no memory, so a frame with
    // nothing to serve allocates nothing.
    std::vector<std::shared_ptr<Request>> queue_;
    bool closed_ = false;
    std::function<void()> waker_;
};
