#pragma once
// The root of every input stream and of the memory writer. A stream that
// cannot seek keeps the defaults, which answer -1.
#include <cstdint>

// Seek origins shared by every implementation; any other raises CIOException.
constexpr int32_t kSeekFromStart = 1;
constexpr int32_t kSeekFromCurrent = 2;
constexpr int32_t kSeekFromEnd = 3;

class Seekable {
public:
    virtual ~Seekable() = default;
    // 0 on success; -1 when the stream cannot seek.
    virtual int32_t Seek(int32_t /*origin*/, int32_t /*offset*/) { return -1; }
    // The position; -1 when the stream has none.
    virtual int32_t Tell() { return -1; }

protected:
    Seekable() = default;
    Seekable(const Seekable&) = default;
    Seekable& operator=(const Seekable&) = default;
};
