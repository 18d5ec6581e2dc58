/*
 * Keeps pointer, capacity and used count in step: Hold replaces all three at once, and SetUsed
 * refuses a count above the capacity.
 */
#include "IO/HeldMemoryBlock.h"

#include "IO/IOError.h"

unsigned char* HeldMemoryBlock::Detach()
{
    // Saved first, because Hold clears data_ and leaves the block empty.
    unsigned char* data = data_;
    Hold(nullptr, 0, 0);
    return data;
}

void HeldMemoryBlock::SetUsed(uint32_t used)
{
    if (used > capacity_)
        ThrowIOException();
    used_ = used;
}

void HeldMemoryBlock::Hold(unsigned char* data, uint32_t capacity, uint32_t used) noexcept
{
    data_ = data;
    capacity_ = capacity;
    used_ = used;
}
