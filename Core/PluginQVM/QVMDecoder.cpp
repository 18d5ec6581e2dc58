/*
 * Reads the payload of one model record at a time from an input stream into plain chunk
 * structures. The caller has already read the record's header, so each method starts at the
 * payload and goes by the counts stored there. Fits checks such a count before a buffer or list
 * grows by it. A count that does not fit raises kDecoderFailure for parameter blocks and vertices,
 * and CIOException for indices and subsets.
 */
#include "Core/PluginQVM/QVMDecoder.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/TuvikException.h"
#include "IO/InputStream.h"

#include <algorithm>

namespace {
constexpr const char16_t* kQVMDecoderSource = u"Core\\PluginQVM\\QVMDecoder";
constexpr HRESULT kDecoderFailure = MakeHResult(0x800448A9u);


float ReadF32(InputStream& stream)
{
    float value = 0;
    stream.ReadFloat(&value);
    return value;
}

// Whether `count` items of `itemBytes` each fit both the cap on one record
// and what the stream still holds (when it can tell).
bool Fits(InputStream& stream, uint64_t count, uint64_t itemBytes)
{
    // Dividing the cap first keeps count * itemBytes below from overflowing.
    if (count > kChunkCapData / itemBytes)
        return false;
    const int64_t left = ChunkDecoder::RemainingBytes(stream);
    return left < 0 || count * itemBytes <= static_cast<uint64_t>(left);
}

HRESULT ReadValue(InputStream& stream, ValueChunk& chunk)
{
    chunk.value = ReadU32(stream);
    return S_OK;
}

Vector3 ReadVector(InputStream& stream)
{
    // Separate statements fix the order x, y, z; as arguments of one call the reads could run in
    // any order.
    const float x = ReadF32(stream);
    const float y = ReadF32(stream);
    const float z = ReadF32(stream);
    return Vector3(x, y, z);
}
} // namespace

HRESULT QVMDecoder::ReadModelKind(InputStream& stream, ValueChunk& chunk) { return ReadValue(stream, chunk); }
HRESULT QVMDecoder::ReadOptions(InputStream& stream, ValueChunk& chunk) { return ReadValue(stream, chunk); }
HRESULT QVMDecoder::ReadPrimitiveParameter(InputStream& stream, ValueChunk& chunk)
{
    return ReadValue(stream, chunk);
}
HRESULT QVMDecoder::ReadMeshFlags(InputStream& stream, ValueChunk& chunk) { return ReadValue(stream, chunk); }

HRESULT QVMDecoder::ReadParameterBlock(InputStream& stream, ParameterBlockChunk& chunk)
{
    chunk.blockSize = ReadU32(stream);
    if (!Fits(stream, chunk.blockSize, 1))
        ThrowQVException(kQVMDecoderSource, __LINE__, kDecoderFailure);
    chunk.block.assign(chunk.blockSize, 0);
    if (chunk.blockSize > 0)
        stream.Read(chunk.block.data(), static_cast<int32_t>(chunk.blockSize));
    return S_OK;
}

HRESULT QVMDecoder::ReadVertices(InputStream& stream, VertexLists& lists)
{
    // Vertices are appended, so a second vertex record adds to the first, and a failure midway
    // leaves those already read in the lists.
    try {
        const uint32_t count = ReadU32(stream);
        const uint32_t flags = ReadU32(stream) & 0xFF;
        if (!(flags & kQvmVertexPosition))
            return S_OK; // such vertices carry nothing
        const bool normals = (flags & kQvmVertexNormal) != 0;
        const bool texCoords = (flags & kQvmVertexTexCoord) && (flags & kQvmVertexTexCoordRequired) &&
                               !(flags & kQvmVertexTexCoordExcluded);
        // With normals and texture coordinates a vertex takes 12 + 12 + 8 = 32 bytes, so 100 of
        // them need 3200.
        const uint64_t vertexBytes = 12 + (normals ? 12 : 0) + (texCoords ? 8 : 0);
        if (!Fits(stream, count, vertexBytes))
            ThrowQVException(kQVMDecoderSource, __LINE__, kDecoderFailure);
        for (uint32_t i = 0; i < count; ++i) {
            lists.positions.push_back(ReadVector(stream));
            if (normals)
                lists.normals.push_back(ReadVector(stream));
            if (texCoords) {
                const float u = ReadF32(stream);
                const float v = ReadF32(stream);
                lists.texCoords.emplace_back(u, v);
            }
        }
    } catch (...) {
        ThrowQVException(kQVMDecoderSource, __LINE__, kDecoderFailure);
    }
    return S_OK;
}

HRESULT QVMDecoder::ReadIndices(InputStream& stream, IndexChunk& chunk, int32_t indexCountFlag)
{
    chunk.count = ReadU32(stream);
    // With flag 0 the stored count means triangles, otherwise indices: 12 stands for 36 indices or
    // for 12. The 64-bit product keeps a huge count from wrapping to a small one before Fits sees
    // it.
    const uint64_t indices = indexCountFlag == 0 ? 3ull * chunk.count : chunk.count;
    if (!Fits(stream, indices, 2))
        throw CIOException();
    // Unlike vertices and subsets, indices replace those of an earlier record.
    chunk.indices.clear();
    for (uint64_t i = 0; i < indices; ++i) {
        int16_t index = 0;
        stream.ReadShort(&index);
        // The cast restores indices above 32767: a short read as -1 becomes 65535.
        chunk.indices.push_back(static_cast<uint16_t>(index));
    }
    return S_OK;
}

HRESULT QVMDecoder::ReadSubsets(InputStream& stream, SubsetList& list)
{
    const auto count = static_cast<int32_t>(ReadU32(stream));
    // The count is taken as signed, so one with its top bit set leaves the list as it was, just
    // like zero.
    if (count <= 0)
        return S_OK;
    if (!Fits(stream, static_cast<uint64_t>(count), 8))
        throw CIOException();
    for (int32_t i = 0; i < count; ++i) {
        SubsetRange range;
        range.firstTriangle = ReadU32(stream);
        range.triangleCount = ReadU32(stream);
        list.subsets.push_back(range);
    }
    return S_OK;
}
