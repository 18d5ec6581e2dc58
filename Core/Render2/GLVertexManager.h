#pragma once
// Meshes in shared vertex arrays with per-mesh 16-bit index arrays, drawn a
// subset at a time with glDrawElements. With the driver's buffer objects the
// arrays are mirrored in GL buffers, uploaded when a mesh is added or
// committed anew, and GL draws from those; without them it draws from the
// client-side arrays. With buffer objects the GL context must be current
// whenever a mesh is added or drawn.
#include "Core/Render2/GLBufferObjects.h"
#include "Core/Render2/GLIndexPages.h"
#include "Core/Render2/VertexManager.h"

#include <memory>

class GLVertexManager : public VertexManager {
public:
    // Texture units that receive the mesh's coordinates; null entry points
    // draw from client arrays.
    explicit GLVertexManager(int32_t textureUnits, const GLBufferObjectProcs* bufferObjects = nullptr);
    // Touches no GL: ReleaseBufferObjects first while the context is current.
    ~GLVertexManager() override;

    bool AddMesh(const ModelMeshData& mesh) override;
    // Raises 0x80043A98 for a mesh never added. A range outside the mesh's
    // indices draws nothing.
    void DrawMesh(const ModelMeshData& mesh, int32_t firstTriangle, int32_t indexCount) override;
    bool DrawRecord(const MeshRecord& record, int32_t firstTriangle, int32_t indexCount) override;

    // At the end of a render pass: no element buffer stays bound outside it.
    void FinishPass();
    // Deletes every GL buffer made so far; nothing is drawn with this
    // manager afterwards. The GL context must be current.
    void ReleaseBufferObjects();

    bool UsesBufferObjects() const { return bufferObjects_ != nullptr; }
    uint16_t VertexBase() const { return vertexBase_; }
    // Null without buffer objects.
    const GLIndexPages* IndexPages() const { return indexPages_.get(); }

protected:
    int32_t AddIndexBuffer(int32_t indexCount, const uint16_t* indices) override;
    int32_t AddVertexData(int32_t vertexCount, const ModelVertex* vertices, int32_t* firstVertex) override;
    void Reload(MeshRecord& record, const ModelMeshData& mesh) override;

private:
    // True when it enabled the arrays, texture coordinates on every unit
    // among them.
    bool PointArraysAt(const GLVertexBuffer& buffer);
    void MakeBufferObject(GLVertexBuffer& buffer);
    void UploadVertices(const GLVertexBuffer& buffer, int32_t first, int32_t count);
    void PlaceIndices(GLIndexBuffer& buffer);
    void CopyPlacement(MeshRecord& record) const;

    int32_t textureUnits_;
    const GLBufferObjectProcs* bufferObjects_;
    std::unique_ptr<GLIndexPages> indexPages_;
    uint16_t vertexBase_ = 0;
    int32_t lastVertexBuffer_ = -1;
    bool arraysEnabled_ = false;
    // The element buffer bound for drawing; 0 when unknown.
    uint32_t boundIndexPage_ = 0;
};
