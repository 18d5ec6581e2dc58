#pragma once
// Writes the records of a model chunk file: a primitive as its kind and
// parameter block, a mesh as its subsets and one compressed mesh block, or
// a mesh as separate vertex and index records.
#include "Core/PluginQVM/QVMRecords.h"
#include "Core/QVChunk/ChunkEncoder.h"

// What writing a model chunk answers or raises when it cannot.
inline constexpr HRESULT kQVMWriteFailure = MakeHResult(0x800448AAu);

class QVMEncoder : public ChunkEncoder {
public:
    // Any failure raises 0x800448AA.
    virtual HRESULT WritePrimitiveModel(OutputStream& stream, const PrimitiveModelRecord& record);
    virtual HRESULT WriteMeshModel(OutputStream& stream, const uint8_t* block, uint32_t blockSize,
                                   const SubsetList& subsets);
    virtual HRESULT WriteModelKind(OutputStream& stream, const ValueChunk& chunk);
    virtual HRESULT WriteOptions(OutputStream& stream, const ValueChunk& chunk);
    virtual HRESULT WritePrimitiveParameter(OutputStream& stream, const ValueChunk& chunk);
    // A block shorter than three words raises 0x800448AA.
    virtual HRESULT WriteParameterBlock(OutputStream& stream, const ParameterBlockChunk& chunk);
    virtual HRESULT WriteSubsets(OutputStream& stream, const SubsetList& list);
    virtual HRESULT WritePrimitiveEnd(OutputStream& stream);
    virtual HRESULT WriteMeshFlags(OutputStream& stream, const ValueChunk& chunk);
    // Lists that disagree with the flags raise 0x800448AA.
    virtual HRESULT WriteVertices(OutputStream& stream, uint32_t vertexFlags, const VertexLists& lists);
    virtual HRESULT WriteIndices(OutputStream& stream, const IndexChunk& chunk);
    virtual HRESULT WriteMeshEnd(OutputStream& stream);

private:
    HRESULT WriteValue(OutputStream& stream, const ValueChunk& chunk);
};
