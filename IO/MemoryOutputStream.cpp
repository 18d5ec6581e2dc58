/*
 * Appends bytes to storage that a derived class supplies. Sync refreshes the pointer and capacity
 * before they are used, Grow asks for more room, and SetStorage is how both hand the result back.
 * The size moves only after the copy.
 */
#include "IO/MemoryOutputStream.h"

#include "IO/IOError.h"
#include "IO/MemoryBlock.h"
#include "IO/MemoryPosition.h"

#include <algorithm>
#include <cstring>

int32_t MemoryOutputStream::Write(const void* data, int32_t count)
{
    int32_t written = 0;
    WriteBytes(data, count, &written);
    return written;
}

int32_t MemoryOutputStream::Seek(int32_t origin, int32_t offset)
{
    Sync();
    // Current position and end are the same here, so both origins give the same result.
    size_ = SeekMemoryPosition(origin, offset, size_, size_, capacity_);
    return 0;
}

int32_t MemoryOutputStream::Tell()
{
    return static_cast<int32_t>(size_);
}

void MemoryOutputStream::WriteBytes(const void* data, int32_t count, int32_t* written)
{
    Sync();
    if (count < 0 || (count > 0 && !data))
        ThrowIOException();
    // Summed in 64 bits so that the limit check sees the true total instead of a wrapped one.
    const uint64_t needed = uint64_t{size_} + static_cast<uint64_t>(count);
    if (needed > kMaxMemoryBlockBytes)
        ThrowIOException();
    if (needed > capacity_) {
        // With 600 bytes written and a capacity of 1000, writing 500 needs 1100 and asks for 2200.
        Grow(static_cast<uint32_t>(std::min<uint64_t>(needed * 2, kMaxMemoryBlockBytes)));
        // Grow is virtual and reports through capacity_, so the room is checked again before the
        // copy.
        if (needed > capacity_)
            ThrowIOException();
    }
    if (count > 0)
        std::memcpy(data_ + size_, data, static_cast<size_t>(count));
    size_ = static_cast<uint32_t>(needed);
    if (written)
        *written = count;
}

void MemoryOutputStream::GetBuffer(const unsigned char** data, uint32_t* size)
{
    Sync();
    if (data)
        *data = data_;
    if (size)
        *size = size_;
}

void MemoryOutputStream::SetStorage(unsigned char* data, uint32_t capacity) noexcept
{
    data_ = data;
    capacity_ = data ? capacity : 0;
    // Storage smaller than before cuts the size, keeping it within the capacity.
    size_ = std::min(size_, capacity_);
}
