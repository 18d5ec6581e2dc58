#pragma once
// The storage under every memory stream: a data pointer, a capacity and a
// count of bytes in use.
#include <cstdint>

// No memory stream grows beyond what its signed 32-bit counts can reach.
constexpr uint32_t kMaxMemoryBlockBytes = 0x7FFFFFFFu;

class MemoryBlock {
public:
    virtual ~MemoryBlock() = default;
    virtual uint32_t GetCapacity() const = 0;
    virtual unsigned char* GetData() const = 0;
    // Hands out the data pointer and leaves the block empty.
    virtual unsigned char* Detach() = 0;
    // Raises CIOException for a count beyond the capacity.
    virtual void SetUsed(uint32_t used) = 0;
    virtual uint32_t GetUsed() const = 0;
    virtual void Reserve(uint32_t bytes) = 0;
    virtual void Adopt(unsigned char* data, uint32_t size) = 0;

protected:
    MemoryBlock() = default;
    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;
};
