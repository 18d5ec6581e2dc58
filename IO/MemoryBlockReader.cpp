/*
 * Shows a block's used bytes to the buffered reader, and refuses calls that would swap or take the
 * buffer.
 */
#include "IO/MemoryBlockReader.h"

#include "IO/IOError.h"

MemoryBlockReader::MemoryBlockReader(MemoryBlock& block) : block_(block)
{
    Sync();
}

void MemoryBlockReader::SetBuffer(const void*, uint32_t)
{
    ThrowIOException();
}

void MemoryBlockReader::DetachBuffer(const unsigned char**, uint32_t*)
{
    ThrowIOException();
}

void MemoryBlockReader::Sync()
{
    // Taken afresh because growing the block can move its bytes.
    SetView(block_.GetData(), block_.GetUsed());
}
