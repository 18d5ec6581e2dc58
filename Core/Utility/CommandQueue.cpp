/*
 * Pairs a bounded blocking queue with a wake event: Post enqueues first and signals second, so the
 * command is already queued when the event lets the control thread through.
 */
#include "Core/Utility/CommandQueue.h"

#include <new>
#include <utility>

CCommandQueue::CCommandQueue() : queue_(kCapacity, true) {}

bool CCommandQueue::Post(int32_t code, RefCounted* object, void* data)
{
    bool accepted = false;
    try {
        accepted = queue_.enqueue(ControlCommand{code, RefHolder<RefCounted>(object), data});
    } catch (const std::bad_alloc&) {
        return false; // the command, and its reference, are gone with it
    }
    if (accepted)
        wakeEvent_.Signal();
    return accepted;
}

void CCommandQueue::Get(int32_t& code, RefCounted** object, void*& data)
{
    ControlCommand node = queue_.dequeue();
    code = node.code;
    data = node.data;
    // Detach hands the node's reference to the caller; without an out-pointer it stays in node,
    // whose destruction releases it.
    if (object)
        *object = node.object.Detach();
}

bool CCommandQueue::IsEmpty()
{
    return queue_.size() == 0;
}
