#pragma once
// A block that owns its data: it grows by reallocating and frees on destruction.
// Data handed to Adopt, or taken by Detach, is allocated and freed with
// Allocate and Free.
#include "IO/HeldMemoryBlock.h"

class OwnedMemoryBlock : public HeldMemoryBlock {
public:
    OwnedMemoryBlock() = default;
    ~OwnedMemoryBlock() override;

    // Grows to exactly `bytes` when smaller, keeping the bytes in use; the
    // used count becomes 0. Raises CIOException when memory runs out.
    void Reserve(uint32_t bytes) override;
    void Adopt(unsigned char* data, uint32_t size) override;

    // Zero-filled; null when memory runs out or bytes is 0.
    static unsigned char* Allocate(uint32_t bytes) noexcept;
    static void Free(unsigned char* data) noexcept;
};
