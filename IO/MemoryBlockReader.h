#pragma once
// The memory reader over a block that a writer fills: its size follows the
// block's count in use, so bytes written can be read back at once.
#include "IO/BufferedStream.h"
#include "IO/MemoryBlock.h"

class MemoryBlockReader : public BufferedStream {
public:
    explicit MemoryBlockReader(MemoryBlock& block);

    // Raise CIOException: the reader reads what the block's writer wrote.
    void SetBuffer(const void* data, uint32_t size) override;
    void DetachBuffer(const unsigned char** data, uint32_t* size) override;

protected:
    void Sync() override;

private:
    MemoryBlock& block_;
};
