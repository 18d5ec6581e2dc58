#pragma once
// A model's committed mesh as the renderer takes it: vertices and 16-bit
// indices under an id that the vertex manager keeps its buffers by.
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
