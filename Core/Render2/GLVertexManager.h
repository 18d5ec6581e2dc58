#pragma once
// Meshes in shared client-side vertex arrays with per-mesh 16-bit index
// arrays, drawn a subset at a time with glDrawElements.
#include "Core/Render2/VertexManager.h"

class GLVertexManager : public VertexManager {
public:
    // Texture units that receive the mesh's coordinates.
    explicit GLVertexManager(int32_t textureUnits) : textureUnits_(textureUnits) {}

    bool AddMesh(const ModelMeshData& mesh) override;
    // Raises 0x80043A98 for a mesh never added. A range outside the mesh's
    // indices draws nothing.
    void DrawMesh(const ModelMeshData& mesh, int32_t firstTriangle, int32_t indexCount) override;
    bool DrawRecord(const MeshRecord& record, int32_t firstTriangle, int32_t indexCount) override;

    uint16_t VertexBase() const { return vertexBase_; }

protected:
    int32_t AddIndexBuffer(int32_t indexCount, const uint16_t* indices) override;
    int32_t AddVertexData(int32_t vertexCount, const ModelVertex* vertices, int32_t* firstVertex) override;

private:
    void PointArraysAt(const GLVertex* vertices);

    int32_t textureUnits_;
    uint16_t vertexBase_ = 0;
    int32_t lastVertexBuffer_ = -1;
};
