#include "Core/QVChunk/ChunkRecords.h"

const WideString& ChunkFileSignature()
{
    static const WideString signature(u"TUVIK");
    return signature;
}
