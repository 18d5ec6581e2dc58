#pragma once
// The records of a model chunk file: its tags, the primitive form (kind,
// options, parameters) and the mesh form (vertices, indices, subsets, or one
// compressed mesh block).
#include "Core/QVChunk/ChunkRecords.h"
#include "Core/Utility/Vector2.h"
#include "Core/Utility/Vector3.h"

#include <cstdint>
#include <vector>

constexpr uint16_t kQvmModelKind = 10000;
constexpr uint16_t kQvmPrimitiveOptions = 10100;
constexpr uint16_t kQvmPrimitiveParameter = 10101;
constexpr uint16_t kQvmParameterBlock = 10102;
constexpr uint16_t kQvmMeshFlags = 10200;
constexpr uint16_t kQvmVertices = 10201;
constexpr uint16_t kQvmIndices = 10202;
constexpr uint16_t kQvmSubsets = 10203;
constexpr uint16_t kQvmMeshBlock = 10204;

// Primitive options: the parameters come as a parameter block.
constexpr uint32_t kQvmOptionParameterBlock = 0x1;
// Mesh flags: one compressed mesh block; index counts count indices.
constexpr uint32_t kQvmMeshFlagBlock = 0x1;
constexpr uint32_t kQvmMeshFlagIndexCounts = 0x2;
// Vertex flags of the vertex record.
constexpr uint32_t kQvmVertexPosition = 0x01;
constexpr uint32_t kQvmVertexNormal = 0x02;
constexpr uint32_t kQvmVertexTexCoord = 0x04;
constexpr uint32_t kQvmVertexTexCoordExcluded = 0x08;
constexpr uint32_t kQvmVertexTexCoordRequired = 0x20;

// The kind bits: a primitive, or a mesh.
constexpr uint32_t kQvmPrimitiveBit = 0x20000000;
constexpr uint32_t kQvmMeshBits = 0x10000001;
// A kind code that names a primitive no class builds.
constexpr uint32_t kQvmRefusedPrimitive = 0x20000040;

// The size of the parameter block: kind code, first and second parameter.
constexpr uint32_t kQvmParameterBlockSize = 12;

struct ParameterBlockChunk {
    uint16_t tag = kQvmParameterBlock;
    // As written; the fields are taken by the options bit, not by this.
    uint32_t length = 4;
    uint32_t blockSize = 0;
    std::vector<uint8_t> block;
};

struct PrimitiveModelRecord {
    ChunkFileHeader header;
    ValueChunk kind{kQvmModelKind, kChunkCapValue, 0};
    ValueChunk options{kQvmPrimitiveOptions, kChunkCapValue, 0};
    ValueChunk parameter{kQvmPrimitiveParameter, kChunkCapValue, 0};
    ParameterBlockChunk parameterBlock;
};

struct VertexLists {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> texCoords;
};

struct IndexChunk {
    uint16_t tag = kQvmIndices;
    uint32_t length = 0;
    std::vector<uint16_t> indices;
    // As read: triangles, or indices when index counts count indices.
    uint32_t count = 0;
};

struct SubsetRange {
    uint32_t firstTriangle = 0;
    uint32_t triangleCount = 0;
};

struct SubsetList {
    uint16_t tag = kQvmSubsets;
    // As written, whatever the number of subsets.
    uint32_t length = 4;
    std::vector<SubsetRange> subsets;
};
