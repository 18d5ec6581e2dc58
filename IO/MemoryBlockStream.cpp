/*
 * Ties the memory writer to a block. Sync copies the block's pointer and capacity into the base
 * class, and each write reports the new size back as the block's used count.
 */
#include "IO/MemoryBlockStream.h"

#include "IO/IOError.h"

// No Sync is needed: the owned block and the base's fields both start empty.
MemoryBlockStream::MemoryBlockStream() : block_(ownBlock_) {}

MemoryBlockStream::MemoryBlockStream(MemoryBlock& block) : block_(block)
{
    Sync();
}

void MemoryBlockStream::WriteBytes(const void* data, int32_t count, int32_t* written)
{
    MemoryOutputStream::WriteBytes(data, count, written);
    block_.SetUsed(GetWrittenSize());
}

void MemoryBlockStream::Adopt(unsigned char* data, uint32_t capacity)
{
    block_.Adopt(data, capacity);
    SetSize(0);
    Sync();
}

void MemoryBlockStream::DetachBuffer(unsigned char** data, uint32_t* size)
{
    // The caller must take the pointer or nobody could free the bytes; the size is optional.
    if (!data)
        ThrowIOException();
    Sync();
    const uint32_t written = GetWrittenSize();
    *data = block_.Detach();
    if (size)
        *size = written;
    SetSize(0);
    Sync();
}

void MemoryBlockStream::Grow(uint32_t capacity)
{
    const uint32_t written = GetWrittenSize();
    // Reserve copies only the bytes in use, so the count must be current first: with 600 written,
    // 600 bytes move.
    block_.SetUsed(written);
    block_.Reserve(capacity);
    // Reserving forgets the count in use; a reader on the same block still needs it.
    block_.SetUsed(written);
    // Reserve may have freed the old bytes, so the base needs the new pointer before it copies.
    Sync();
}

void MemoryBlockStream::Sync()
{
    SetStorage(block_.GetData(), block_.GetCapacity());
}
