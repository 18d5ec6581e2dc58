#pragma once
// One owned memory block with a writer appending to it and a reader reading
// it back, each keeping its own position.
#include "IO/MemoryBlockProxy.h"
#include "IO/MemoryBlockReader.h"
#include "IO/MemoryBlockStream.h"
#include "IO/OwnedMemoryBlock.h"

class MemoryPipe {
public:
    explicit MemoryPipe(uint32_t initialCapacity);
    MemoryPipe(const MemoryPipe&) = delete;
    MemoryPipe& operator=(const MemoryPipe&) = delete;

    BufferedStream& GetReader() { return reader_; }
    MemoryOutputStream& GetWriter() { return writer_; }
    // The count of bytes written.
    uint32_t GetContentSize() const { return block_.GetUsed(); }

private:
    OwnedMemoryBlock block_;
    MemoryBlockProxy readerProxy_;
    MemoryBlockProxy writerProxy_;
    MemoryBlockReader reader_;
    MemoryBlockStream writer_;
};
