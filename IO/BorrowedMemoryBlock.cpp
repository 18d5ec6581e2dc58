/*
 * Lends a caller's bytes to the block; null data counts as empty.
 */
#include "IO/BorrowedMemoryBlock.h"

#include "IO/IOError.h"

void BorrowedMemoryBlock::Reserve(uint32_t)
{
    ThrowIOException();
}

void BorrowedMemoryBlock::Adopt(unsigned char* data, uint32_t size)
{
    Hold(data, data ? size : 0, 0);
}
