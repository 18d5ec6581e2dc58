/*
 * Gives every mesh object its own id and moves its revision on when assignment or Commit replaces
 * the arrays, advancing the draw epoch too so that records copied earlier count as stale.
 */
#include "Core/RenderInterface/ModelMeshData.h"

#include "Core/RenderInterface/ModelDrawEpoch.h"

#include <atomic>

namespace {
std::atomic<int32_t> g_nextMeshId{0};
} // namespace

// fetch_add returns the count before the addition, so the first mesh gets id 1.
ModelMeshData::ModelMeshData() : MeshId(g_nextMeshId.fetch_add(1, std::memory_order_relaxed) + 1) {}

ModelMeshData::ModelMeshData(const ModelMeshData& other) : ModelMeshData()
{
    Vertices = other.Vertices;
    Indices = other.Indices;
}

ModelMeshData& ModelMeshData::operator=(const ModelMeshData& other)
{
    if (this != &other) {
        Vertices = other.Vertices;
        Indices = other.Indices;
        ++revision_;
        ModelDrawEpoch::Advance();
    }
    return *this;
}

void ModelMeshData::Commit(std::vector<uint16_t>& indices, std::vector<ModelVertex>& vertices)
{
    Indices.swap(indices);
    Vertices.swap(vertices);
    ++revision_;
    ModelDrawEpoch::Advance();
}
