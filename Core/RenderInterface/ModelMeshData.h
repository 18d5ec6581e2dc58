#pragma once
// A model's committed mesh as the renderer takes it: vertices and 16-bit
// indices under an id that the vertex manager keeps its buffers by, and a
// revision that every commit of new arrays moves on, so the renderer knows
// when to upload the mesh again.
#include "Core/Utility/Vector2.h"
#include "Core/Utility/Vector3.h"

#include <cstdint>
#include <vector>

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
    // Takes the arrays; the target keeps its own id and moves to a new
    // revision.
    ModelMeshData& operator=(const ModelMeshData& other);

    // Takes both arrays (handing back the old ones) as a new revision.
    void Commit(std::vector<uint16_t>& indices, std::vector<ModelVertex>& vertices);

    int32_t VertexCount() const noexcept { return static_cast<int32_t>(Vertices.size()); }
    int32_t IndexCount() const noexcept { return static_cast<int32_t>(Indices.size()); }
    int32_t GetMeshId() const noexcept { return MeshId; }
    uint32_t Revision() const noexcept { return revision_; }

    std::vector<ModelVertex> Vertices;
    std::vector<uint16_t> Indices;

private:
    int32_t MeshId;
    uint32_t revision_ = 0;
};
