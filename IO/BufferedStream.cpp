/*
 * Reads from a view of memory and tracks a position in it. Seeking, reading and asking for the
 * size call Sync first, so a derived class can renew the view before it is used.
 */
#include "IO/BufferedStream.h"

#include "IO/IOError.h"
#include "IO/MemoryPosition.h"

#include <algorithm>
#include <cstring>

int32_t BufferedStream::Seek(int32_t origin, int32_t offset)
{
    Sync();
    position_ = SeekMemoryPosition(origin, offset, position_, size_, size_);
    return 0;
}

int32_t BufferedStream::Tell()
{
    return static_cast<int32_t>(position_);
}

int32_t BufferedStream::Read(void* buffer, int32_t count)
{
    int32_t read = 0;
    ReadBytes(buffer, count, &read);
    return read;
}

void BufferedStream::ReadBytes(void* buffer, int32_t count, int32_t* read)
{
    Sync();
    // Without this check the unsigned subtraction below would wrap to a huge count when the view
    // has shrunk.
    if (position_ > size_)
        ThrowIOException();
    const uint32_t available = size_ - position_;
    const uint32_t wanted = count > 0 ? static_cast<uint32_t>(count) : 0;
    const uint32_t copied = std::min(wanted, available);
    if (copied > 0) {
        if (!buffer)
            ThrowIOException();
        std::memcpy(buffer, data_ + position_, copied);
    }
    position_ += copied;
    if (read)
        *read = static_cast<int32_t>(copied);
}

uint32_t BufferedStream::GetSize()
{
    Sync();
    return size_;
}

void BufferedStream::SetView(const unsigned char* data, uint32_t size) noexcept
{
    data_ = data;
    // Null data forces size 0, so no read copies from it.
    size_ = data ? size : 0;
}
