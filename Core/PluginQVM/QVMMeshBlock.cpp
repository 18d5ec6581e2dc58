#include "Core/PluginQVM/QVMMeshBlock.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/ModelGeometry.h"
#include "Core/Utility/PresentationLimits.h"

#include "Core/PluginQVM/InflatingReader.h"
#include "Core/QVChunk/ChunkDecoder.h"
#include "IO/InputStream.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {
constexpr const char16_t* kQVMMeshBlockSource = u"Core\\PluginQVM\\QVMMeshBlock";

[[noreturn]] void FailMeshBlock(int32_t line) { ThrowQVException(kQVMMeshBlockSource, line, E_FAIL); }
[[noreturn]] void FailMeshBlock(int32_t line, const std::string& why)
{
    RaiseQVException(kQVMMeshBlockSource, line, E_FAIL, 1, WideString(why.c_str()));
}

void SkipBytes(InputStream& input, uint64_t count)
{
    ChunkDecoder skipper;
    skipper.SkipChunk(input, static_cast<uint32_t>(count));
}

uint32_t LittleU32(const uint8_t* bytes) noexcept
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return value;
}

uint32_t ReadU32(InflatingReader& reader)
{
    uint8_t bytes[4];
    reader.Read(bytes, sizeof bytes);
    return LittleU32(bytes);
}

// The stream's floats and indices are little-endian, as this machine's.
static_assert(std::endian::native == std::endian::little);

// The inflated stream: indices, then positions, normals and texture
// coordinates of every vertex. Nothing is allocated for a part before the
// stated size is checked against the stated inflated size (itself bounded by
// the compressed bytes); the vertices themselves (larger than their bytes in
// the stream) only once those bytes have really arrived.
MeshArrays Decode(InflatingReader& reader, uint32_t flags, uint32_t inflatedSize)
{
    MeshArrays mesh;
    const uint32_t indexBytes = ReadU32(reader);
    if (indexBytes > inflatedSize)
        FailMeshBlock(__LINE__, "the mesh data states " + std::to_string(indexBytes) + " bytes of indices in " +
                                    std::to_string(inflatedSize));
    mesh.indices.resize(indexBytes / 2);
    reader.Read(mesh.indices.data(), 2 * mesh.indices.size());
    if (indexBytes % 2 != 0) {
        uint8_t odd = 0;
        reader.Read(&odd, 1);
    }
    const uint32_t vertexBytes = ReadU32(reader);
    const uint64_t vertexEnd = reader.Produced() + uint64_t{vertexBytes};
    if (flags == 0)
        FailMeshBlock(__LINE__, "the mesh block's flags name no vertex fields");
    if (vertexEnd > inflatedSize)
        FailMeshBlock(__LINE__, "the mesh data states " + std::to_string(vertexBytes) +
                                    " bytes of vertices, past its " + std::to_string(inflatedSize));
    const bool normals = (flags & QVMMeshBlock::kNormals) != 0;
    const bool texCoords = (flags & QVMMeshBlock::kTexCoords) != 0;
    const uint32_t stride = 12 + (normals ? 12 : 0) + (texCoords ? 8 : 0);
    const size_t vertexCount = vertexBytes / stride;

    // The vertex parts inflate in one piece, which zlib fills without
    // copying through its window.
    const size_t normalsAt = 3 * vertexCount;
    const size_t texCoordsAt = normalsAt + (normals ? 3 * vertexCount : 0);
    const size_t partFloats = texCoordsAt + (texCoords ? 2 * vertexCount : 0);
    const auto parts = std::make_unique_for_overwrite<float[]>(partFloats);
    reader.Read(parts.get(), partFloats * sizeof(float));
    mesh.vertices.reserve(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
        const float* p = &parts[3 * i];
        const Vector3 normal = normals ? Vector3(parts[normalsAt + 3 * i], parts[normalsAt + 3 * i + 1],
                                                 parts[normalsAt + 3 * i + 2])
                                       : Vector3();
        const Vector2 texCoord =
            texCoords ? Vector2(parts[texCoordsAt + 2 * i], parts[texCoordsAt + 2 * i + 1]) : Vector2();
        mesh.vertices.push_back(ModelVertex{Vector3(p[0], p[1], p[2]), normal, texCoord});
    }
    reader.Finish();
    // The stated vertex bytes must all be there, even those past the last
    // whole vertex.
    if (reader.Produced() < vertexEnd)
        FailMeshBlock(__LINE__, "the mesh data ends before its vertices do");
    return mesh;
}

void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

void PutFloat(std::vector<uint8_t>& bytes, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(bytes, bits);
}
} // namespace

MeshArrays QVMMeshBlock::Read(InputStream& input, uint32_t length)
{
    std::optional<InflatingReader> reader;
    uint64_t headerTaken = 0;
    try {
        if (length < kHeaderBytes)
            FailMeshBlock(__LINE__, "the mesh block is shorter than its header");
        uint8_t header[kHeaderBytes];
        input.ReadFully(header, static_cast<int32_t>(kHeaderBytes));
        headerTaken = kHeaderBytes;
        const uint32_t blockSize = LittleU32(header);
        const uint32_t version = LittleU32(header + 4);
        const uint32_t inflatedSize = LittleU32(header + 12);
        const uint32_t flags = LittleU32(header + 16);
        if (version != 1)
            FailMeshBlock(__LINE__, "the mesh block's version is " + std::to_string(version) + ", not 1");
        // The stated size must cover the header and lie within the block,
        // and the inflated size be one deflate can reach from it: the index
        // and vertex parts are allocated from it before their bytes arrive.
        if (blockSize < kHeaderBytes || blockSize > length || inflatedSize > kMaxFileBlockBytes ||
            uint64_t{inflatedSize} > uint64_t{blockSize - kHeaderBytes} * kMaxInflateRatio)
            FailMeshBlock(__LINE__, "the mesh block's sizes do not fit its record");
        reader.emplace(input, blockSize - kHeaderBytes, inflatedSize);
        MeshArrays mesh = Decode(*reader, flags, inflatedSize);
        SkipBytes(input, length - headerTaken - reader->CompressedTaken());
        return mesh;
    } catch (const CQVExceptionClass&) {
        // The input stays at the end of the block, where the next record is.
        SkipBytes(input, length - headerTaken - (reader ? reader->CompressedTaken() : 0));
        throw;
    }
}

std::vector<uint8_t> QVMMeshBlock::Write(const ModelMeshData& mesh)
{
    std::vector<uint8_t> data;
    PutU32(data, static_cast<uint32_t>(2 * mesh.Indices.size()));
    for (uint16_t index : mesh.Indices) {
        data.push_back(static_cast<uint8_t>(index));
        data.push_back(static_cast<uint8_t>(index >> 8));
    }
    PutU32(data, static_cast<uint32_t>(32 * mesh.Vertices.size()));
    for (const ModelVertex& vertex : mesh.Vertices) {
        PutFloat(data, vertex.Position.X());
        PutFloat(data, vertex.Position.Y());
        PutFloat(data, vertex.Position.Z());
    }
    for (const ModelVertex& vertex : mesh.Vertices) {
        PutFloat(data, vertex.Normal.X());
        PutFloat(data, vertex.Normal.Y());
        PutFloat(data, vertex.Normal.Z());
    }
    for (const ModelVertex& vertex : mesh.Vertices) {
        PutFloat(data, vertex.TexCoord.x);
        PutFloat(data, vertex.TexCoord.y);
    }

    uLongf compressedSize = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> compressed(compressedSize);
    if (compress(compressed.data(), &compressedSize, data.data(), static_cast<uLong>(data.size())) != Z_OK)
        FailMeshBlock(__LINE__);

    std::vector<uint8_t> block;
    PutU32(block, static_cast<uint32_t>(compressedSize + kHeaderBytes));
    PutU32(block, 1);
    PutU32(block, 0);
    PutU32(block, static_cast<uint32_t>(data.size()));
    PutU32(block, kNormals | kTexCoords);
    block.insert(block.end(), compressed.begin(), compressed.begin() + static_cast<ptrdiff_t>(compressedSize));
    return block;
}
