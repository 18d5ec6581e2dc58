/*
 * Decides whether a mesh's buffers can be drawn as they are, must be filled again or must first be
 * made, by comparing the held record's revision with the mesh's own. Unknown ids go to AddMesh and
 * stale ones to Reload, and both paths pass IsDrawable first.
 */
#include "Core/Render2/VertexManager.h"

bool VertexManager::IsDrawable(const ModelMeshData& mesh)
{
    const int32_t vertexCount = mesh.VertexCount();
    // 6 indices are two triangles and 7 are refused; with 4 vertices, index 4 is refused below. A
    // mesh with no indices passes.
    if (vertexCount > kMaxMeshVertices || mesh.IndexCount() % 3 != 0)
        return false;
    for (const uint16_t index : mesh.Indices) {
        if (index >= vertexCount)
            return false;
    }
    return true;
}

bool VertexManager::AddMesh(const ModelMeshData& mesh)
{
    if (HasMesh(mesh) || !IsDrawable(mesh))
        return false;
    MeshRecord record;
    record.mesh = &mesh;
    record.vertexCount = mesh.VertexCount();
    record.indexCount = mesh.IndexCount();
    record.vertexRoom = record.vertexCount;
    record.revision = mesh.Revision();
    record.vertexBuffer = AddVertexData(record.vertexCount, mesh.Vertices.data(), &record.firstVertex);
    record.indexBuffer = AddIndexBuffer(record.indexCount, mesh.Indices.data());
    records_.Insert(mesh.GetMeshId(), record);
    return true;
}

const VertexManager::MeshRecord* VertexManager::Acquire(const ModelMeshData& mesh)
{
    MeshRecord* found = records_.Find(mesh.GetMeshId());
    if (!found) {
        AddMesh(mesh);
        // AddMesh hands back no record, so it is looked up; a refused mesh was never inserted and
        // gives null.
        return FindRecord(mesh.GetMeshId());
    }
    if (found->revision == mesh.Revision())
        return found;
    if (!IsDrawable(mesh)) {
        // With the record gone, a later drawable revision is added as a new mesh.
        records_.Erase(mesh.GetMeshId());
        return nullptr;
    }
    Reload(*found, mesh);
    return found;
}

const VertexManager::MeshRecord* VertexManager::Acquire(const ModelRecord& model)
{
    if (!model.mesh)
        return nullptr;
    const MeshRecord* held = records_.Find(model.meshId);
    if (held && held->mesh == model.mesh && held->revision == model.meshRevision)
        return held;
    return Acquire(*model.mesh);
}

const VertexManager::MeshRecord* VertexManager::FindRecord(int32_t meshId) const
{
    return records_.Find(meshId);
}
