#include "Core/QVChunk/ChunkRecords.h"

const WideString& ChunkFileSignature()
{
    // Never destroyed: a control thread left running may still read chunks
    // while the process exits.
    static const WideString* const signature = new WideString(u"TUVIK");
    return *signature;
}
