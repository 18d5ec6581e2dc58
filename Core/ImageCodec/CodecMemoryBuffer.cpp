/*
 * Grows one malloc-family block for the coders and reports running out as false.
 */
#include "Core/ImageCodec/CodecMemoryBuffer.h"

#include <cstdlib>
#include <cstring>

CodecMemoryBuffer::~CodecMemoryBuffer() { std::free(data_); }

bool CodecMemoryBuffer::Reserve(size_t capacity) noexcept
{
    if (capacity <= capacity_)
        return true;
    void* grown = std::realloc(data_, capacity);
    // A failed realloc leaves the old block valid, so data_ and capacity_ change only after this
    // check.
    if (!grown)
        return false;
    data_ = static_cast<uint8_t*>(grown);
    capacity_ = capacity;
    return true;
}

bool CodecMemoryBuffer::GrowFor(size_t extra) noexcept
{
    // Bounds size plus extra so that the doubling below cannot wrap round; a full 100000-byte
    // buffer that needs 1 more goes to 200000.
    if (extra > SIZE_MAX / 4 - size_)
        return false;
    size_t capacity = capacity_ ? capacity_ : kInitialCapacity;
    while (capacity - size_ < extra)
        capacity *= 2;
    return Reserve(capacity);
}

bool CodecMemoryBuffer::Append(const void* data, size_t count) noexcept
{
    if (!GrowFor(count))
        return false;
    // memcpy must not get a null pointer, even for 0 bytes.
    if (count)
        std::memcpy(data_ + size_, data, count);
    size_ += count;
    return true;
}

bool CodecMemoryBuffer::Take(void* out, size_t count) noexcept
{
    if (count > Remaining())
        return false;
    if (count)
        std::memcpy(out, data_ + position_, count);
    position_ += count;
    return true;
}
