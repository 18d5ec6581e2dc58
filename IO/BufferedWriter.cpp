/*
 * Collects written bytes in a buffer and passes them to the sink when the buffer overflows, on
 * Flush, on Close and on destruction. The first fill_ bytes are those the sink has not yet taken.
 */
#include "IO/BufferedWriter.h"

#include "IO/IOError.h"

#include <cstring>

BufferedWriter::BufferedWriter(OutputSink* sink)
    : sink_(sink), buffer_(std::make_unique<unsigned char[]>(kCapacity))
{
}

BufferedWriter::~BufferedWriter()
{
    try {
        Flush();
    } catch (...) {
        // A caller that needs to know closes first; Close reports the failure.
    }
}

int32_t BufferedWriter::Write(const void* data, int32_t count)
{
    if (count < 0 || (count > 0 && !data))
        ThrowIOException();
    const auto* bytes = static_cast<const unsigned char*>(data);
    int32_t left = count;
    // Data that exactly fills the buffer is not flushed yet; the next write finds no room, copies
    // 0 bytes and flushes first.
    while (kCapacity - fill_ < left) {
        const int32_t room = kCapacity - fill_;
        std::memcpy(buffer_.get() + fill_, bytes, static_cast<size_t>(room));
        fill_ = kCapacity;
        bytes += room;
        left -= room;
        Flush();
    }
    if (left > 0)
        std::memcpy(buffer_.get() + fill_, bytes, static_cast<size_t>(left));
    fill_ += left;
    return count;
}

void BufferedWriter::Flush()
{
    if (fill_ == 0)
        return;
    if (!sink_)
        ThrowIOException();
    const int32_t taken = sink_->Write(buffer_.get(), fill_);
    // A sink that takes nothing would leave a full buffer that never drains.
    if (taken <= 0 || taken > fill_)
        ThrowIOException();
    // The sink may take only part: of 100 bytes with 60 taken, the last 40 move to the front,
    // keeping their order. The ranges can overlap, hence memmove.
    std::memmove(buffer_.get(), buffer_.get() + taken, static_cast<size_t>(fill_ - taken));
    fill_ -= taken;
}

void BufferedWriter::Close()
{
    Flush();
    if (sink_)
        sink_->Close();
}

bool BufferedWriter::IsOpen() const
{
    return sink_ && sink_->IsOpen();
}
