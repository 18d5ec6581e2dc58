#pragma once
// The meshes handed to the renderer, each converted once and kept by its id
// until the render context goes: where its vertices and indices live. A mesh
// committed again (a new revision) is converted again when next acquired,
// in its old place when it fits there.
#include "Core/Render2/GLIndexBuffer.h"
#include "Core/Render2/GLVertexBuffer.h"
#include "Core/Render2/MeshRecordTable.h"
#include "Core/RenderInterface/ModelMeshData.h"
#include "Core/RenderInterface/RenderRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

class VertexManager {
public:
    // 16-bit indices address no more vertices than this.
    static constexpr int32_t kMaxMeshVertices = 65536;

    using MeshRecord = ::MeshRecord;

    VertexManager() = default;
    VertexManager(const VertexManager&) = delete;
    VertexManager& operator=(const VertexManager&) = delete;
    virtual ~VertexManager() = default;

    // False when the mesh is held already (its contents are not looked at
    // again) or refused: an index outside its vertices, an index count that
    // is not whole triangles, or more vertices than 16-bit indices reach.
    virtual bool AddMesh(const ModelMeshData& mesh);
    virtual void DrawMesh(const ModelMeshData& mesh, int32_t firstTriangle, int32_t indexCount) = 0;
    // Draws a range of a held mesh's triangles; true when it enabled the
    // texture coordinate arrays of every unit, which a material may have
    // switched off.
    virtual bool DrawRecord(const MeshRecord& record, int32_t firstTriangle, int32_t indexCount) = 0;
    bool HasMesh(const ModelMeshData& mesh) const { return records_.Find(mesh.GetMeshId()) != nullptr; }
    // The mesh's record, the mesh added first when it is new and converted
    // again when it was committed anew since; null when it is refused. The
    // record stays where it is until a mesh is added or refused.
    const MeshRecord* Acquire(const ModelMeshData& mesh);
    // Acquire for a model's mesh, reading the mesh only when its record is
    // missing or of another revision than the model names.
    const MeshRecord* Acquire(const ModelRecord& model);
    // Asks for the memory Acquire reads for the mesh, ahead of drawing it.
    void PrefetchRecord(int32_t meshId) const noexcept { records_.Prefetch(meshId); }

    static bool IsDrawable(const ModelMeshData& mesh);

    const MeshRecord* FindRecord(int32_t meshId) const;
    const GLVertexBuffer& VertexBuffer(int32_t number) const { return *vertexBuffers_.at(static_cast<size_t>(number)); }
    const GLIndexBuffer& IndexBuffer(int32_t number) const { return *indexBuffers_.at(static_cast<size_t>(number)); }
    int32_t VertexBufferCount() const { return static_cast<int32_t>(vertexBuffers_.size()); }

protected:
    virtual int32_t AddIndexBuffer(int32_t indexCount, const uint16_t* indices) = 0;
    virtual int32_t AddVertexData(int32_t vertexCount, const ModelVertex* vertices, int32_t* firstVertex) = 0;
    // Converts a held mesh's new revision into its buffers; the mesh is
    // drawable.
    virtual void Reload(MeshRecord& record, const ModelMeshData& mesh) = 0;

    std::vector<std::unique_ptr<GLIndexBuffer>> indexBuffers_;
    std::vector<std::unique_ptr<GLVertexBuffer>> vertexBuffers_;
    // Looked up for every model drawn.
    MeshRecordTable records_;
};
