#pragma once
// Reads the records of a model chunk file. Counts come from the file: every
// list grows only as its bytes really arrive and is capped, so a count
// larger than the data fails at the end of the data, not at allocation.
#include "Core/PluginQVM/QVMRecords.h"
#include "Core/QVChunk/ChunkDecoder.h"

class QVMDecoder : public ChunkDecoder {
public:
    virtual HRESULT ReadModelKind(InputStream& stream, ValueChunk& chunk);
    virtual HRESULT ReadOptions(InputStream& stream, ValueChunk& chunk);
    virtual HRESULT ReadPrimitiveParameter(InputStream& stream, ValueChunk& chunk);
    // A block larger than the stream holds raises 0x800448A9.
    virtual HRESULT ReadParameterBlock(InputStream& stream, ParameterBlockChunk& chunk);
    virtual HRESULT ReadMeshFlags(InputStream& stream, ValueChunk& chunk);
    // Any failure raises 0x800448A9.
    virtual HRESULT ReadVertices(InputStream& stream, VertexLists& lists);
    virtual HRESULT ReadIndices(InputStream& stream, IndexChunk& chunk, int32_t indexCountFlag);
    virtual HRESULT ReadSubsets(InputStream& stream, SubsetList& list);
};
