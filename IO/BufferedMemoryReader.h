#pragma once
// Reads the caller's bytes, which the caller keeps alive while it reads.
#include "IO/BufferedStream.h"

class BufferedMemoryReader : public BufferedStream {
public:
    BufferedMemoryReader() = default;

    // Attaches the bytes without taking them; the position goes to 0.
    void SetBuffer(const void* data, uint32_t size) override;
    // Hands the bytes back and leaves the reader empty.
    void DetachBuffer(const unsigned char** data, uint32_t* size) override;
};
