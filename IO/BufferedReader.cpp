/*
 * Serves reads from a buffer that is refilled from the inner stream whenever it runs out.
 * position_ to end_ are the bytes not yet read, and Append extends that range at its end.
 */
#include "IO/BufferedReader.h"

#include "IO/IOError.h"

#include <algorithm>
#include <cstring>

BufferedReader::BufferedReader(Stream* inner)
    : inner_(inner), buffer_(std::make_unique<unsigned char[]>(kCapacity))
{
}

BufferedReader::~BufferedReader()
{
    try {
        if (inner_)
            inner_->Close();
    } catch (...) {
        // Closing is best effort on the way out.
    }
}

int32_t BufferedReader::Read(void* buffer, int32_t count)
{
    if (count <= 0)
        return 0;
    if (!buffer)
        ThrowIOException();
    auto* out = static_cast<unsigned char*>(buffer);
    int32_t total = 0;
    for (;;) {
        // With 4 bytes buffered and 10 wanted, this copies 4, refills and copies the other 6. An
        // empty buffer copies 0 and goes on to refill.
        const int32_t copied = std::min(end_ - position_, count - total);
        std::memcpy(out + total, buffer_.get() + position_, static_cast<size_t>(copied));
        position_ += copied;
        total += copied;
        if (total == count || Refill() <= 0)
            return total;
    }
}

int32_t BufferedReader::Refill()
{
    if (!inner_)
        ThrowIOException();
    const int32_t read = inner_->Read(buffer_.get(), kCapacity);
    if (read > kCapacity)
        ThrowIOException();
    position_ = 0;
    // A negative result counts as the end of the stream.
    end_ = std::max(read, 0);
    return end_;
}

void BufferedReader::Close()
{
    if (inner_)
        inner_->Close();
}

bool BufferedReader::IsOpen() const
{
    return inner_ && inner_->IsOpen();
}

void BufferedReader::Append(const void* data, int32_t count)
{
    // Room is counted from end_, so bytes already read still take up space until a refill.
    if (count < 0 || (count > 0 && !data) || count > kCapacity - end_)
        ThrowIOException();
    if (count > 0)
        std::memcpy(buffer_.get() + end_, data, static_cast<size_t>(count));
    end_ += count;
}
