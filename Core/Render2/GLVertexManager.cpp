#include "Core/Render2/GLVertexManager.h"

#include "Common/Code/QVExceptionClass.h"

#include <GL/gl.h>

namespace {
constexpr const char16_t* kSource = u"Core\\Render2\\GLVertexManager";
constexpr HRESULT kUnknownMesh = static_cast<HRESULT>(0x80043A98);
}  // namespace

bool GLVertexManager::AddMesh(const ModelMeshData& mesh)
{
    if (!VertexManager::AddMesh(mesh))
        return false;
    vertexBase_ = static_cast<uint16_t>(vertexBase_ + mesh.VertexCount());
    return true;
}

int32_t GLVertexManager::AddVertexData(int32_t vertexCount, const ModelVertex* vertices, int32_t* firstVertex)
{
    if (!vertexBuffers_.empty() && !vertexBuffers_.back()->IsFull() &&
        vertexBuffers_.back()->Append(vertexCount, vertices, firstVertex))
        return static_cast<int32_t>(vertexBuffers_.size()) - 1;
    vertexBase_ = 0;
    auto buffer = std::make_unique<GLVertexBuffer>();
    buffer->Allocate(vertexCount);
    buffer->Append(vertexCount, vertices, firstVertex);
    vertexBuffers_.push_back(std::move(buffer));
    return static_cast<int32_t>(vertexBuffers_.size()) - 1;
}

int32_t GLVertexManager::AddIndexBuffer(int32_t indexCount, const uint16_t* indices)
{
    auto buffer = std::make_unique<GLIndexBuffer>();
    buffer->Fill(indexCount, indices, vertexBase_);
    indexBuffers_.push_back(std::move(buffer));
    return static_cast<int32_t>(indexBuffers_.size()) - 1;
}

void GLVertexManager::DrawMesh(const ModelMeshData& mesh, int32_t firstTriangle, int32_t indexCount)
{
    const MeshRecord* record = FindRecord(mesh.GetMeshId());
    if (!record)
        ThrowQVException(kSource, 177, kUnknownMesh);
    DrawRecord(*record, firstTriangle, indexCount);
}

bool GLVertexManager::DrawRecord(const MeshRecord& record, int32_t firstTriangle, int32_t indexCount)
{
    const int64_t firstIndex = 3 * static_cast<int64_t>(firstTriangle);
    if (firstTriangle < 0 || indexCount <= 0 || firstIndex + indexCount > record.indexCount)
        return false;
    const bool rebind = record.vertexBuffer != lastVertexBuffer_;
    if (rebind) {
        lastVertexBuffer_ = record.vertexBuffer;
        PointArraysAt(VertexBuffer(record.vertexBuffer).Data());
    } else if (textureUnits_ > 0) {
        // The arrays stay enabled and pointed at this buffer since it was
        // bound (nothing else switches the vertex and normal arrays off):
        // only the client unit that binding ends on is set again.
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(textureUnits_ - 1));
    }
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, IndexBuffer(record.indexBuffer).Indices() + firstIndex);
    return rebind;
}

void GLVertexManager::PointArraysAt(const GLVertex* vertices)
{
    // Every unit receives the same texture coordinates.
    for (int32_t unit = 0; unit < textureUnits_; ++unit) {
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glInterleavedArrays(GL_T2F_N3F_V3F, 0, vertices);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
    }
}
