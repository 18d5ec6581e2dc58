#pragma once
// A byte source.
#include "IO/Seekable.h"

class Stream : public Seekable {
public:
    // Reads at most count bytes; the number read, 0 at the end of the data.
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    virtual void Close() = 0;
    // Whether the stream can still deliver data.
    virtual bool IsOpen() const = 0;
};
