/*
 * Plays back fixed bytes in limited pieces and collects written ones, logging the size each call
 * names so that a test can compare requests with results.
 */
#include "tests/support/ScriptedStreams.h"

#include "Common/Code/TuvikException.h"

#include <algorithm>
#include <cstring>

TrickleStream::TrickleStream(std::string bytes, int32_t piece) : bytes_(std::move(bytes)), piece_(piece) {}

int32_t TrickleStream::Seek(int32_t origin, int32_t offset)
{
    // Origin 1 counts from the start, 2 from the current position, anything else from the end. The
    // clamp keeps position_ within the bytes, so the subtraction in Read can't wrap.
    const int64_t base = origin == 1 ? 0 : origin == 2 ? static_cast<int64_t>(position_) : static_cast<int64_t>(bytes_.size());
    position_ = static_cast<size_t>(std::clamp<int64_t>(base + offset, 0, static_cast<int64_t>(bytes_.size())));
    return 0;
}

int32_t TrickleStream::Read(void* buffer, int32_t count)
{
    requests_.push_back(count);
    const size_t wanted = static_cast<size_t>(std::min(std::max(count, 0), piece_));
    const size_t copied = std::min(wanted, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, copied);
    position_ += copied;
    return static_cast<int32_t>(copied);
}

int32_t RecordingSink::Write(const void* data, int32_t count)
{
    // Thrown before anything is logged, so a failing write adds neither a size nor bytes.
    if (failing_)
        throw CIOException();
    writes_.push_back(count);
    const int32_t taken = std::min(count, accept_);
    bytes_.append(static_cast<const char*>(data), static_cast<size_t>(taken));
    return taken;
}
