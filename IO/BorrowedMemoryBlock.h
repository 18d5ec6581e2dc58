#pragma once
// A block over the caller's bytes: it never frees them and cannot grow.
#include "IO/HeldMemoryBlock.h"

class BorrowedMemoryBlock : public HeldMemoryBlock {
public:
    BorrowedMemoryBlock() = default;
    // Raises CIOException: borrowed bytes cannot grow.
    void Reserve(uint32_t bytes) override;
    void Adopt(unsigned char* data, uint32_t size) override;
};
