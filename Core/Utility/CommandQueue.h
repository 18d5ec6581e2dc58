#pragma once
// The control thread's inbox. Any thread posts; the control thread waits on
// the wake event and then takes commands while the queue is not empty. One
// wake-up may find several commands, since posts made while the control
// thread is busy signal the auto-reset event only once.
#include "Core/Utility/BlockingQueue.h"
#include "Core/Utility/Conditional.h"
#include "Core/Utility/RefCounted.h"

#include <cstdint>

class CCommandQueue {
public:
    static constexpr uint32_t kCapacity = 1000;

    CCommandQueue();
    // Commands still queued release their objects.
    virtual ~CCommandQueue() = default;
    CCommandQueue(const CCommandQueue&) = delete;
    CCommandQueue& operator=(const CCommandQueue&) = delete;

    // Queues {code, object, data}, holding a reference of the object, and
    // signals the wake event; waits while the queue is full. False when the
    // command could not be queued.
    bool Post(int32_t code, RefCounted* object, void* data);
    // Takes the oldest command, waiting while there is none. When object is
    // given, the caller receives one reference of the command's object and
    // releases it when done; otherwise the command's reference is released.
    void Get(int32_t& code, RefCounted** object, void*& data);
    bool IsEmpty();
    Conditional& GetWakeEvent() noexcept { return wakeEvent_; }

private:
    Conditional wakeEvent_;
    CBlockingQueue queue_;
};
