/*
 * Manages heap storage for a block, growing it by allocating, copying and then freeing.
 */
#include "IO/OwnedMemoryBlock.h"

#include "IO/IOError.h"

#include <cstdlib>
#include <cstring>

OwnedMemoryBlock::~OwnedMemoryBlock()
{
    Free(GetData());
}

void OwnedMemoryBlock::Reserve(uint32_t bytes)
{
    // A block already large enough keeps its data and its used count.
    if (GetCapacity() >= bytes)
        return;
    if (bytes > kMaxMemoryBlockBytes)
        ThrowIOException();
    unsigned char* grown = Allocate(bytes);
    if (!grown)
        ThrowIOException();
    // Bytes beyond the used count are not carried over.
    if (GetUsed() > 0)
        std::memcpy(grown, GetData(), GetUsed());
    // Freed only after the copy, so a failed allocation leaves the old block intact.
    Free(GetData());
    Hold(grown, bytes, 0);
}

void OwnedMemoryBlock::Adopt(unsigned char* data, uint32_t size)
{
    // Adopting the pointer already held must not free it.
    if (data != GetData())
        Free(GetData());
    Hold(data, data ? size : 0, 0);
}

unsigned char* OwnedMemoryBlock::Allocate(uint32_t bytes) noexcept
{
    return bytes == 0 ? nullptr : static_cast<unsigned char*>(std::calloc(bytes, 1));
}

void OwnedMemoryBlock::Free(unsigned char* data) noexcept
{
    std::free(data);
}
