#pragma once
// The memory writer over a memory block: its own owned block, whose bytes the
// caller takes with DetachBuffer, or a block it is given (the pipe's).
#include "IO/MemoryOutputStream.h"
#include "IO/OwnedMemoryBlock.h"

class MemoryBlockStream : public MemoryOutputStream {
public:
    MemoryBlockStream();
    // Writes into a block that someone else keeps.
    explicit MemoryBlockStream(MemoryBlock& block);
    ~MemoryBlockStream() override = default;

    // Writes, then marks the bytes written as the block's bytes in use.
    void WriteBytes(const void* data, int32_t count, int32_t* written) override;
    // The block takes the data (allocated with OwnedMemoryBlock::Allocate);
    // the size goes to 0.
    void Adopt(unsigned char* data, uint32_t capacity) override;
    // The caller owns the bytes from then on (free with OwnedMemoryBlock::Free).
    void DetachBuffer(unsigned char** data, uint32_t* size) override;
    void Grow(uint32_t capacity) override;

protected:
    void Sync() override;

private:
    OwnedMemoryBlock ownBlock_;
    MemoryBlock& block_;
};
