#pragma once
// The compressed mesh block of a model chunk file: a 20-byte header (block
// size, version 1, 0, inflated size, flags) and a zlib stream holding the
// indices, then all positions, all normals and all texture coordinates.
#include "Core/RenderInterface/ModelMeshData.h"

#include <cstdint>
#include <vector>

class InputStream;

// A block's mesh in the form the model commits: absent normals and texture
// coordinates are zero.
struct MeshArrays {
    std::vector<ModelVertex> vertices;
    std::vector<uint16_t> indices;
};

class QVMMeshBlock {
public:
    // Block flags: normals, texture coordinates.
    static constexpr uint32_t kNormals = 0x10;
    static constexpr uint32_t kTexCoords = 0x100;
    static constexpr uint32_t kHeaderBytes = 20;

    // Reads a block of length bytes from the input, inflating as it goes.
    // Raises E_FAIL for a block of another version, with flags 0, sizes that
    // disagree with the bytes there, or a stream that does not inflate; even
    // then the whole length has been taken from the input.
    static MeshArrays Read(InputStream& input, uint32_t length);
    // Raises E_FAIL when compression fails.
    static std::vector<uint8_t> Write(const ModelMeshData& mesh);
};
