#include "Core/Utility/BlockingQueue.h"

#include "Common/Code/TuvikException.h"

#include <utility>

CBlockingQueue::CBlockingQueue(uint32_t capacity, bool blocking) : capacity_(capacity), blocking_(blocking) {}

// The events are auto-reset, so signals given while nobody waits merge into
// one. Whoever passes a wait therefore hands the wake-up on while the
// condition still holds, so that a second waiter is never left asleep.
bool CBlockingQueue::enqueue(ControlCommand&& node)
{
    std::unique_lock lock(lock_);
    if (nodes_.size() >= capacity_) {
        if (!blocking_)
            return false;
        while (nodes_.size() >= capacity_) {
            if (!open_) {
                notFull_.Signal();
                return false;
            }
            lock.unlock();
            notFull_.Wait();
            lock.lock();
        }
    }
    if (!open_)
        return false;
    nodes_.push_back(std::move(node));
    notEmpty_.Signal();
    if (blocking_ && nodes_.size() < capacity_)
        notFull_.Signal();
    return true;
}

ControlCommand CBlockingQueue::dequeue()
{
    std::unique_lock lock(lock_);
    while (nodes_.empty() && open_) {
        lock.unlock();
        notEmpty_.Wait();
        lock.lock();
    }
    if (nodes_.empty()) {
        notFull_.Signal();
        notEmpty_.Signal();
        throw CThreadException(u"CBlockingQueue.dequeue: finished.");
    }
    if (blocking_)
        notFull_.Signal();
    ControlCommand node = std::move(nodes_.front());
    nodes_.pop_front();
    if (!nodes_.empty())
        notEmpty_.Signal();
    return node;
}

uint32_t CBlockingQueue::size()
{
    std::lock_guard lock(lock_);
    return static_cast<uint32_t>(nodes_.size());
}

void CBlockingQueue::close()
{
    std::lock_guard lock(lock_);
    open_ = false;
    notEmpty_.Signal();
    notFull_.Signal();
}
