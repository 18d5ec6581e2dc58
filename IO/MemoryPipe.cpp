/*
 * Joins a reader and a writer through one block.
 */
#include "IO/MemoryPipe.h"

MemoryPipe::MemoryPipe(uint32_t initialCapacity)
    : readerProxy_(&block_), writerProxy_(&block_), reader_(readerProxy_), writer_(writerProxy_)
{
    // Goes through the proxy, so the writer learns the new pointer at its next Sync.
    writerProxy_.Reserve(initialCapacity);
}
