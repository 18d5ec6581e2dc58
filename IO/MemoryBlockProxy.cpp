/*
 * Forwards block operations to a target that may be absent. Without one, the three getters answer
 * 0 or null, while calls that would change the block go through Target and raise.
 */
#include "IO/MemoryBlockProxy.h"

#include "IO/IOError.h"

MemoryBlock& MemoryBlockProxy::Target() const
{
    if (!target_)
        ThrowIOException();
    return *target_;
}

// A reader or writer can therefore sync on a proxy without a target and simply finds it empty.
uint32_t MemoryBlockProxy::GetCapacity() const { return target_ ? target_->GetCapacity() : 0; }
unsigned char* MemoryBlockProxy::GetData() const { return target_ ? target_->GetData() : nullptr; }
uint32_t MemoryBlockProxy::GetUsed() const { return target_ ? target_->GetUsed() : 0; }
unsigned char* MemoryBlockProxy::Detach() { return Target().Detach(); }
void MemoryBlockProxy::SetUsed(uint32_t used) { Target().SetUsed(used); }
void MemoryBlockProxy::Reserve(uint32_t bytes) { Target().Reserve(bytes); }
void MemoryBlockProxy::Adopt(unsigned char* data, uint32_t size) { Target().Adopt(data, size); }
