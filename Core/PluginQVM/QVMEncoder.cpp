/*
 * Turns model records into the tagged chunks that QVMDecoder reads back, each a header followed by
 * its fields. WritePrimitiveModel and WriteMeshModel write complete files, from file header to end
 * chunk, by calling the single-record writers in the order the interpreter relies on.
 * WriteVertices and WriteIndices write lone records and take no part in those two. A failure in a
 * whole-file method comes out as kQVMWriteFailure, and nothing here takes back bytes already
 * written.
 */
#include "Core/PluginQVM/QVMEncoder.h"

#include "Common/Code/QVExceptionClass.h"
#include "IO/OutputStream.h"

namespace {
constexpr const char16_t* kQVMEncoderSource = u"Core\\PluginQVM\\QVMEncoder";

void WriteU32(OutputStream& stream, uint32_t value) { stream.WriteInt(static_cast<int32_t>(value)); }

void WriteVector(OutputStream& stream, const Vector3& value)
{
    stream.WriteFloat(value.X());
    stream.WriteFloat(value.Y());
    stream.WriteFloat(value.Z());
}

// Puts the lowest byte first whatever the host's byte order: bytes 01 02 00 00 give 1 + 2 * 256 =
// 513. The caller makes sure that at + 3 lies inside the vector.
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}
} // namespace

HRESULT QVMEncoder::WriteValue(OutputStream& stream, const ValueChunk& chunk)
{
    WriteChunkHeader(stream, ChunkHeader{chunk.tag, chunk.length});
    WriteU32(stream, chunk.value);
    return S_OK;
}

HRESULT QVMEncoder::WriteModelKind(OutputStream& stream, const ValueChunk& chunk) { return WriteValue(stream, chunk); }
HRESULT QVMEncoder::WriteOptions(OutputStream& stream, const ValueChunk& chunk) { return WriteValue(stream, chunk); }
HRESULT QVMEncoder::WritePrimitiveParameter(OutputStream& stream, const ValueChunk& chunk)
{
    return WriteValue(stream, chunk);
}
HRESULT QVMEncoder::WriteMeshFlags(OutputStream& stream, const ValueChunk& chunk) { return WriteValue(stream, chunk); }

HRESULT QVMEncoder::WriteParameterBlock(OutputStream& stream, const ParameterBlockChunk& chunk)
{
    // The loop below reads bytes 0 to 11, so a shorter block is refused before its header goes
    // out.
    if (chunk.block.size() < kQvmParameterBlockSize)
        ThrowQVException(kQVMEncoderSource, __LINE__, kQVMWriteFailure);
    WriteChunkHeader(stream, ChunkHeader{chunk.tag, chunk.length});
    WriteU32(stream, chunk.blockSize);
    // After the block size these are the kind and the two parameters, in the order
    // QVMInterpreter::ReadPrimitive takes them.
    for (size_t word = 0; word < 3; ++word)
        WriteU32(stream, WordAt(chunk.block, 4 * word));
    return S_OK;
}

HRESULT QVMEncoder::WriteSubsets(OutputStream& stream, const SubsetList& list)
{
    WriteChunkHeader(stream, ChunkHeader{list.tag, list.length});
    WriteU32(stream, static_cast<uint32_t>(list.subsets.size()));
    for (const SubsetRange& range : list.subsets) {
        WriteU32(stream, range.firstTriangle);
        WriteU32(stream, range.triangleCount);
    }
    return S_OK;
}

HRESULT QVMEncoder::WritePrimitiveEnd(OutputStream& stream)
{
    return WriteChunkHeader(stream, ChunkHeader{kChunkEndOfPrimitive, 0});
}

HRESULT QVMEncoder::WriteMeshEnd(OutputStream& stream) { return WriteChunkHeader(stream, ChunkHeader{kChunkEndOfMesh, 0}); }

HRESULT QVMEncoder::WritePrimitiveModel(OutputStream& stream, const PrimitiveModelRecord& record)
{
    try {
        WriteFileHeader(stream, record.header);
        WriteModelKind(stream, record.kind);
        WriteOptions(stream, record.options);
        // The options go out first because the reader picks the parameter's layout by this option
        // bit, not by the record's tag.
        if (record.options.value & kQvmOptionParameterBlock)
            WriteParameterBlock(stream, record.parameterBlock);
        else
            WritePrimitiveParameter(stream, record.parameter);
        WritePrimitiveEnd(stream);
        WriteEndChunk(stream);
    } catch (...) {
        ThrowQVException(kQVMEncoderSource, __LINE__, kQVMWriteFailure);
    }
    return S_OK;
}

HRESULT QVMEncoder::WriteMeshModel(OutputStream& stream, const uint8_t* block, uint32_t blockSize,
                                   const SubsetList& subsets)
{
    try {
        ChunkFileHeader header;
        // With this flag the reader takes the revision as an integer, and from revision 3 on it
        // takes the index count rule from the mesh flags.
        header.flags.value = kChunkFlagIntegerRevision;
        header.fileType.value = kChunkFileModel;
        header.revision.value = 3;
        WriteFileHeader(stream, header);
        WriteModelKind(stream, ValueChunk{kQvmModelKind, kChunkCapValue, kQvmMeshBits});
        // Written ahead of the block, the flags let the reader decode the block straight from its
        // stream instead of keeping the bytes.
        WriteMeshFlags(stream, ValueChunk{kQvmMeshFlags, kChunkCapValue, kQvmMeshFlagBlock | kQvmMeshFlagIndexCounts});
        WriteSubsets(stream, subsets);
        WriteChunkHeader(stream, ChunkHeader{kQvmMeshBlock, blockSize});
        // A short write is a failure, since the header has already promised blockSize bytes. An
        // empty block needs no pointer.
        if (blockSize > 0 && (!block || stream.Write(block, static_cast<int32_t>(blockSize)) !=
                                            static_cast<int32_t>(blockSize)))
            ThrowQVException(kQVMEncoderSource, __LINE__, kQVMWriteFailure);
        WriteMeshEnd(stream);
        WriteEndChunk(stream);
    } catch (...) {
        ThrowQVException(kQVMEncoderSource, __LINE__, kQVMWriteFailure);
    }
    return S_OK;
}

HRESULT QVMEncoder::WriteVertices(OutputStream& stream, uint32_t vertexFlags, const VertexLists& lists)
{
    const size_t count = lists.positions.size();
    const bool normals = (vertexFlags & kQvmVertexNormal) != 0;
    const bool texCoords = (vertexFlags & kQvmVertexTexCoord) != 0;
    // Checked before the header, so a mismatch writes nothing. The texture coordinate flags must
    // be a combination for which QVMDecoder::ReadVertices reads the coordinates.
    if ((normals && lists.normals.size() != count) || (texCoords && lists.texCoords.size() != count) ||
        (texCoords && ((vertexFlags & kQvmVertexTexCoordExcluded) || !(vertexFlags & kQvmVertexTexCoordRequired))))
        ThrowQVException(kQVMEncoderSource, __LINE__, kQVMWriteFailure);
    const bool positions = (vertexFlags & kQvmVertexPosition) != 0;
    // The length is 8 bytes of count and flags plus the vertices: 100 with normals and texture
    // coordinates give 8 + 32 * 100 = 3208. Without positions it stays 8.
    const uint64_t vertexBytes = positions ? 12 + (normals ? 12 : 0) + (texCoords ? 8 : 0) : 0;
    WriteChunkHeader(stream, ChunkHeader{kQvmVertices, static_cast<uint32_t>(8 + vertexBytes * count)});
    WriteU32(stream, static_cast<uint32_t>(count));
    WriteU32(stream, vertexFlags);
    if (!positions)
        return S_OK;
    for (size_t i = 0; i < count; ++i) {
        WriteVector(stream, lists.positions[i]);
        if (normals)
            WriteVector(stream, lists.normals[i]);
        if (texCoords) {
            stream.WriteFloat(lists.texCoords[i].x);
            stream.WriteFloat(lists.texCoords[i].y);
        }
    }
    return S_OK;
}

HRESULT QVMEncoder::WriteIndices(OutputStream& stream, const IndexChunk& chunk)
{
    // Four bytes of count and two for each index: 36 indices give 76. The count itself goes out as
    // the caller set it, in triangles or in indices.
    WriteChunkHeader(stream, ChunkHeader{chunk.tag, static_cast<uint32_t>(4 + 2 * chunk.indices.size())});
    WriteU32(stream, chunk.count);
    for (uint16_t index : chunk.indices)
        stream.WriteShort(static_cast<int16_t>(index));
    return S_OK;
}
