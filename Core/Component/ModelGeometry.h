#pragma once
// The geometry records of a model: one vertex, the committed mesh with its
// 16-bit indices, a run of triangles drawn with one material, and what the
// geometry was made from.
#include "Core/Utility/Vector2.h"
#include "Core/Utility/Vector3.h"

#include <cstdint>
#include <vector>

class CMaterial;

// What a model's geometry was made from.
enum ModelKindCode : int32_t {
    kModelKindMesh = 0x10000001,
    kModelKindSphere = 0x20000001,
    kModelKindBox = 0x20000002,
    kModelKindPlane = 0x20000004,
    kModelKindCylinder = 0x20000010,
    kModelKindCone = 0x20000020,
};

struct ModelVertex {
    Vector3 Position;
    Vector3 Normal;
    Vector2 TexCoord;
};

class ModelMeshData {
public:
    // Every construction takes the next id of a process-wide counter.
    ModelMeshData();
    ModelMeshData(const ModelMeshData& other);
    // Takes the arrays; the target keeps its own id.
    ModelMeshData& operator=(const ModelMeshData& other);

    int32_t VertexCount() const noexcept { return static_cast<int32_t>(Vertices.size()); }
    int32_t IndexCount() const noexcept { return static_cast<int32_t>(Indices.size()); }
    int32_t GetMeshId() const noexcept { return MeshId; }

    std::vector<ModelVertex> Vertices;
    std::vector<uint16_t> Indices;

private:
    int32_t MeshId;
};

struct ModelSubset {
    CMaterial* Material = nullptr;
    int32_t FirstTriangle = 0;
    int32_t IndexCount = 0;
    bool UsesDefaultMaterial = false;
};

struct ModelSource {
    int32_t Size() const noexcept { return static_cast<int32_t>(Data.size()); }

    int32_t KindCode = kModelKindMesh;
    std::vector<uint8_t> Data;
};
