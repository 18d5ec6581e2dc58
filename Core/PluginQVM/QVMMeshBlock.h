#pragma once
// The compressed mesh block of a model chunk file: a 20-byte header (block
// size, version 1, 0, inflated size, flags) and a zlib stream holding the
// indices, then all positions, all normals and all texture coordinates.
#include <cstdint>
#include <vector>

class ModelMeshData;

struct MeshArrays {
    int32_t VertexCount() const noexcept { return static_cast<int32_t>(positions.size() / 3); }

    std::vector<uint16_t> indices;
    // Three floats per vertex, two for texture coordinates; absent parts are
    // zero.
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texCoords;
};

class QVMMeshBlock {
public:
    // Block flags: normals, texture coordinates.
    static constexpr uint32_t kNormals = 0x10;
    static constexpr uint32_t kTexCoords = 0x100;
    static constexpr uint32_t kHeaderBytes = 20;

    // Raises E_FAIL for a block of another version, with flags 0, sizes that
    // disagree with the bytes there, or a stream that does not inflate.
    static MeshArrays Read(const std::vector<uint8_t>& block);
    // Raises E_FAIL when compression fails.
    static std::vector<uint8_t> Write(const ModelMeshData& mesh);
};
