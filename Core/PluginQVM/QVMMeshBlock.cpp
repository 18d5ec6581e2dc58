#include "Core/PluginQVM/QVMMeshBlock.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/ModelGeometry.h"
#include "Core/Utility/PresentationLimits.h"

#include <zlib.h>

#include <cstring>

namespace {
constexpr const char16_t* kSource = u"Core\\PluginQVM\\QVMMeshBlock";

[[noreturn]] void Fail(int32_t line) { ThrowQVException(kSource, line, E_FAIL); }

// Reads little-endian values from bytes whose every access is bounded.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Left() const noexcept { return size_ - at_; }
    uint32_t U32(int32_t line)
    {
        Need(4, line);
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(data_[at_ + static_cast<size_t>(i)]) << (8 * i);
        at_ += 4;
        return value;
    }
    void Floats(std::vector<float>& out, size_t count, int32_t line)
    {
        Need(4 * static_cast<uint64_t>(count), line);
        out.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t bits = U32(line);
            std::memcpy(&out[i], &bits, sizeof bits);
        }
    }
    void Shorts(std::vector<uint16_t>& out, size_t count, int32_t line)
    {
        Need(2 * static_cast<uint64_t>(count), line);
        out.resize(count);
        for (size_t i = 0; i < count; ++i, at_ += 2)
            out[i] = static_cast<uint16_t>(data_[at_] | data_[at_ + 1] << 8);
    }
    void Skip(uint64_t count, int32_t line)
    {
        Need(count, line);
        at_ += static_cast<size_t>(count);
    }

private:
    void Need(uint64_t count, int32_t line) const
    {
        if (count > Left())
            Fail(line);
    }

    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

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

MeshArrays QVMMeshBlock::Read(const std::vector<uint8_t>& block)
{
    ByteReader header(block.data(), block.size());
    const uint32_t blockSize = header.U32(__LINE__);
    const uint32_t version = header.U32(__LINE__);
    header.U32(__LINE__);
    const uint32_t inflatedSize = header.U32(__LINE__);
    const uint32_t flags = header.U32(__LINE__);
    if (version != 1)
        Fail(__LINE__);
    // The stated size must cover the header and lie within the block.
    if (blockSize < kHeaderBytes || blockSize > block.size() || inflatedSize > kMaxFileBlockBytes)
        Fail(__LINE__);

    std::vector<uint8_t> data(inflatedSize);
    uLongf inflated = inflatedSize;
    if (uncompress(data.data(), &inflated, block.data() + kHeaderBytes, blockSize - kHeaderBytes) != Z_OK)
        Fail(__LINE__);

    ByteReader reader(data.data(), inflated);
    MeshArrays arrays;
    const uint32_t indexBytes = reader.U32(__LINE__);
    reader.Shorts(arrays.indices, indexBytes / 2, __LINE__);
    reader.Skip(indexBytes % 2, __LINE__);
    const uint32_t vertexBytes = reader.U32(__LINE__);
    if (flags == 0)
        Fail(__LINE__);
    const uint32_t stride = 12 + ((flags & kNormals) ? 12 : 0) + ((flags & kTexCoords) ? 8 : 0);
    const size_t vertexCount = vertexBytes / stride;
    if (vertexBytes > reader.Left())
        Fail(__LINE__);
    reader.Floats(arrays.positions, 3 * vertexCount, __LINE__);
    if (flags & kNormals)
        reader.Floats(arrays.normals, 3 * vertexCount, __LINE__);
    else
        arrays.normals.assign(3 * vertexCount, 0.0f);
    if (flags & kTexCoords)
        reader.Floats(arrays.texCoords, 2 * vertexCount, __LINE__);
    else
        arrays.texCoords.assign(2 * vertexCount, 0.0f);
    return arrays;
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
        Fail(__LINE__);

    std::vector<uint8_t> block;
    PutU32(block, static_cast<uint32_t>(compressedSize + kHeaderBytes));
    PutU32(block, 1);
    PutU32(block, 0);
    PutU32(block, static_cast<uint32_t>(data.size()));
    PutU32(block, kNormals | kTexCoords);
    block.insert(block.end(), compressed.begin(), compressed.begin() + static_cast<ptrdiff_t>(compressedSize));
    return block;
}
