#pragma once
// A bounded first-in-first-out queue of commands. Producers on any thread,
// consumers wait while it is empty; a full queue makes a producer wait
// (blocking) or refuses the command (non-blocking). Waits happen outside the
// lock, on two auto-reset events.
#include "Core/Utility/Conditional.h"
#include "Core/Utility/ControlCommand.h"

#include <cstdint>
#include <deque>
#include <mutex>

class CBlockingQueue {
public:
    CBlockingQueue(uint32_t capacity, bool blocking);
    CBlockingQueue(const CBlockingQueue&) = delete;
    CBlockingQueue& operator=(const CBlockingQueue&) = delete;

    // Appends the command; false when refused (full and non-blocking, or
    // closed), leaving the command with the caller.
    bool enqueue(ControlCommand&& node);
    // The oldest command, waiting while the queue is empty. Raises
    // CThreadException ("CBlockingQueue.dequeue: finished.") once the queue
    // is closed and empty.
    ControlCommand dequeue();
    uint32_t size();
    // Refuses further commands and releases every waiting producer and
    // consumer; commands already queued can still be taken.
    void close();

private:
    std::deque<ControlCommand> nodes_;
    Conditional notEmpty_;
    Conditional notFull_;
    std::mutex lock_;
    const uint32_t capacity_;
    const bool blocking_;
    bool open_ = true;
};
