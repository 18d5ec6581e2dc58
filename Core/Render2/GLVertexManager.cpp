/*
 * Gathers meshes into shared vertex buffers, gives each its own index buffer, and draws a mesh's
 * triangles from its MeshRecord. Adding or reloading fills the client arrays first and then, when
 * buffer objects are in use, copies the changed range to GL. DrawRecord moves the array pointers
 * or the element buffer binding only when they differ from what lastVertexBuffer_ and
 * boundIndexPage_ remember, so code that changes those bindings has to keep both in step. A mesh's
 * vertices have to go in before its indices, which are filled with the vertexBase_ that
 * AddVertexData leaves.
 */
#include "Core/Render2/GLVertexManager.h"

#include "Common/Code/QVExceptionClass.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstdint>

namespace {
constexpr const char16_t* kGLVertexManagerSource = u"Core\\Render2\\GLVertexManager";
constexpr HRESULT kUnknownMesh = static_cast<HRESULT>(0x80043A98);
constexpr std::ptrdiff_t kVertexBytes = sizeof(GLVertex);
constexpr std::ptrdiff_t kIndexBytes = sizeof(uint16_t);
}  // namespace

GLVertexManager::GLVertexManager(int32_t textureUnits, const GLBufferObjectProcs* bufferObjects)
    : textureUnits_(textureUnits), bufferObjects_(bufferObjects && bufferObjects->Complete() ? bufferObjects : nullptr)
{
    // An incomplete set of entry points counts as none. indexPages_ exists exactly when
    // bufferObjects_ is set, which ReleaseBufferObjects relies on.
    if (bufferObjects_)
        indexPages_ = std::make_unique<GLIndexPages>(*bufferObjects_);
}

GLVertexManager::~GLVertexManager() = default;

bool GLVertexManager::AddMesh(const ModelMeshData& mesh)
{
    if (!VertexManager::AddMesh(mesh))
        return false;
    if (MeshRecord* record = records_.Find(mesh.GetMeshId()))
        CopyPlacement(*record);
    // Moves past this mesh only once it is in: after a mesh of 100 vertices at base 0, the next
    // one in the same buffer gets base 100.
    vertexBase_ = static_cast<uint16_t>(vertexBase_ + mesh.VertexCount());
    return true;
}

int32_t GLVertexManager::AddVertexData(int32_t vertexCount, const ModelVertex* vertices, int32_t* firstVertex)
{
    // Only the last buffer takes new vertices. A failed Append marks it full, so smaller meshes
    // that come later go to the new buffer too.
    if (!vertexBuffers_.empty() && !vertexBuffers_.back()->IsFull() &&
        vertexBuffers_.back()->Append(vertexCount, vertices, firstVertex)) {
        UploadVertices(*vertexBuffers_.back(), *firstVertex, vertexCount);
        return static_cast<int32_t>(vertexBuffers_.size()) - 1;
    }
    // Vertices of the new buffer count from 0, so the base starts over with it.
    vertexBase_ = 0;
    auto buffer = std::make_unique<GLVertexBuffer>();
    buffer->Allocate(vertexCount);
    buffer->Append(vertexCount, vertices, firstVertex);
    MakeBufferObject(*buffer);
    vertexBuffers_.push_back(std::move(buffer));
    return static_cast<int32_t>(vertexBuffers_.size()) - 1;
}

int32_t GLVertexManager::AddIndexBuffer(int32_t indexCount, const uint16_t* indices)
{
    auto buffer = std::make_unique<GLIndexBuffer>();
    buffer->Fill(indexCount, indices, vertexBase_);
    PlaceIndices(*buffer);
    indexBuffers_.push_back(std::move(buffer));
    return static_cast<int32_t>(indexBuffers_.size()) - 1;
}

void GLVertexManager::Reload(MeshRecord& record, const ModelMeshData& mesh)
{
    const int32_t vertexCount = mesh.VertexCount();
    GLVertexBuffer& held = *vertexBuffers_.at(static_cast<size_t>(record.vertexBuffer));
    // The room is not reduced when a mesh shrinks: one that goes from 100 vertices to 60 can come
    // back to 100 in the same place.
    if (vertexCount <= record.vertexRoom && held.Overwrite(record.firstVertex, vertexCount, mesh.Vertices.data())) {
        UploadVertices(held, record.firstVertex, vertexCount);
    } else {
        // More vertices than its place holds: a new place, as for a new mesh.
        record.vertexBuffer = AddVertexData(vertexCount, mesh.Vertices.data(), &record.firstVertex);
        record.vertexRoom = vertexCount;
        // AddVertexData leaves the base at the start of the vertices it added; the next mesh must
        // begin after them.
        vertexBase_ = static_cast<uint16_t>(vertexBase_ + vertexCount);
    }
    record.vertexCount = vertexCount;
    GLIndexBuffer& indices = *indexBuffers_.at(static_cast<size_t>(record.indexBuffer));
    // Uses the record's own first vertex, since vertexBase_ by now lies past this mesh.
    indices.Refill(mesh.IndexCount(), mesh.Indices.data(), static_cast<uint16_t>(record.firstVertex));
    PlaceIndices(indices);
    CopyPlacement(record);
    record.indexCount = mesh.IndexCount();
    record.revision = mesh.Revision();
}

void GLVertexManager::CopyPlacement(MeshRecord& record) const
{
    const GLIndexRange& range = IndexBuffer(record.indexBuffer).Placement();
    record.indexPage = range.page;
    record.indexPageFirst = range.first;
}

void GLVertexManager::MakeBufferObject(GLVertexBuffer& buffer)
{
    if (!bufferObjects_)
        return;
    uint32_t name = 0;
    bufferObjects_->genBuffers(1, &name);
    buffer.SetBufferObject(name);
    bufferObjects_->bindBuffer(GL_ARRAY_BUFFER_ARB, name);
    // Reserves the full size without data, so that later appends need only bufferSubData.
    bufferObjects_->bufferData(GL_ARRAY_BUFFER_ARB, buffer.Allocated() * kVertexBytes, nullptr, GL_STATIC_DRAW_ARB);
    UploadVertices(buffer, 0, buffer.Used());
}

void GLVertexManager::UploadVertices(const GLVertexBuffer& buffer, int32_t first, int32_t count)
{
    if (!bufferObjects_ || count <= 0)
        return;
    bufferObjects_->bindBuffer(GL_ARRAY_BUFFER_ARB, buffer.BufferObject());
    bufferObjects_->bufferSubData(GL_ARRAY_BUFFER_ARB, first * kVertexBytes, count * kVertexBytes,
                                  buffer.Data() + first);
    // The arrays keep the buffer they were pointed at; client pointers
    // given later must not be read as offsets into this one.
    bufferObjects_->bindBuffer(GL_ARRAY_BUFFER_ARB, 0);
}

void GLVertexManager::PlaceIndices(GLIndexBuffer& buffer)
{
    if (!indexPages_)
        return;
    const GLIndexRange& held = buffer.Placement();
    if (held.page != 0 && buffer.Count() <= held.room)
        indexPages_->Rewrite(held, buffer.Count(), buffer.Indices());
    else
        buffer.SetPlacement(indexPages_->Place(buffer.Count(), buffer.Indices()));
    // DrawRecord skips its bind when this equals the record's page, so it has to be updated with
    // each placement.
    boundIndexPage_ = buffer.Placement().page;
}

void GLVertexManager::DrawMesh(const ModelMeshData& mesh, int32_t firstTriangle, int32_t indexCount)
{
    const MeshRecord* record = FindRecord(mesh.GetMeshId());
    if (!record)
        ThrowQVException(kGLVertexManagerSource, 177, kUnknownMesh);
    DrawRecord(*record, firstTriangle, indexCount);
}

// True only when this draw enabled the arrays, and with them the texture coordinates of each unit;
// false both for a plain draw and for a refused range.
bool GLVertexManager::DrawRecord(const MeshRecord& record, int32_t firstTriangle, int32_t indexCount)
{
    // Worked out in 64 bits so that a large triangle number cannot wrap past the test. In a mesh
    // of 12 indices, triangle 2 starts at index 6: 6 indices are drawn, 9 are refused.
    const int64_t firstIndex = 3 * static_cast<int64_t>(firstTriangle);
    if (firstTriangle < 0 || indexCount <= 0 || firstIndex + indexCount > record.indexCount)
        return false;
    // The arrays stay enabled and pointed at this buffer since it was bound
    // (nothing else switches the vertex and normal arrays off). Which client
    // unit is active matters to no draw: every call that sets client array
    // state picks its unit first.
    bool enabledTexCoords = false;
    if (record.vertexBuffer != lastVertexBuffer_) {
        lastVertexBuffer_ = record.vertexBuffer;
        enabledTexCoords = PointArraysAt(VertexBuffer(record.vertexBuffer));
    }
    if (!bufferObjects_) {
        const uint16_t* indices = IndexBuffer(record.indexBuffer).Indices();
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, indices + firstIndex);
        return enabledTexCoords;
    }
    if (record.indexPage != boundIndexPage_) {
        bufferObjects_->bindBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, record.indexPage);
        boundIndexPage_ = record.indexPage;
    }
    // A byte offset into the bound page: with the mesh's indices at 300 and triangle 2 asked for,
    // (300 + 6) * 2 = 612.
    const auto offset = static_cast<uintptr_t>((record.indexPageFirst + firstIndex) * kIndexBytes);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset));
    return enabledTexCoords;
}

bool GLVertexManager::PointArraysAt(const GLVertexBuffer& buffer)
{
    // With a buffer object the pointers are offsets into it.
    uintptr_t base = reinterpret_cast<uintptr_t>(buffer.Data());
    if (bufferObjects_) {
        bufferObjects_->bindBuffer(GL_ARRAY_BUFFER_ARB, buffer.BufferObject());
        base = 0;
    }
    const auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    // Once the arrays are enabled they stay so (nothing else switches the
    // vertex and normal arrays off): later buffers only move the pointers,
    // which leaves each unit's texture coordinates on or off as the last
    // material set them. The pointers are the ones the interleaved layout
    // gives.
    const bool enable = !arraysEnabled_;
    for (int32_t unit = 0; unit < textureUnits_; ++unit) {
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        if (enable) {
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
            glInterleavedArrays(GL_T2F_N3F_V3F, 0, at(0));
            glEnableClientState(GL_NORMAL_ARRAY);
            glEnableClientState(GL_VERTEX_ARRAY);
        } else {
            // Texture coordinate pointers belong to the client unit selected above, so each unit
            // needs its own call; the normal and vertex pointers exist once and are set after the
            // loop.
            glTexCoordPointer(2, GL_FLOAT, kVertexBytes, at(offsetof(GLVertex, s)));
        }
    }
    if (!enable) {
        glNormalPointer(GL_FLOAT, kVertexBytes, at(offsetof(GLVertex, nx)));
        glVertexPointer(3, GL_FLOAT, kVertexBytes, at(offsetof(GLVertex, x)));
    }
    arraysEnabled_ = true;
    // Has to come after the pointer calls, which take the buffer bound at that moment.
    if (bufferObjects_)
        bufferObjects_->bindBuffer(GL_ARRAY_BUFFER_ARB, 0);
    return enable;
}

void GLVertexManager::FinishPass()
{
    if (!bufferObjects_ || boundIndexPage_ == 0)
        return;
    bufferObjects_->bindBuffer(GL_ELEMENT_ARRAY_BUFFER_ARB, 0);
    // Makes the next draw bind its page again; with the old value kept, it would skip the bind and
    // GL would read its offset as a client address.
    boundIndexPage_ = 0;
}

void GLVertexManager::ReleaseBufferObjects()
{
    if (!bufferObjects_)
        return;
    for (const std::unique_ptr<GLVertexBuffer>& buffer : vertexBuffers_) {
        const uint32_t name = buffer->BufferObject();
        if (name != 0)
            bufferObjects_->deleteBuffers(1, &name);
        // Cleared so that a second call does not delete the name again.
        buffer->SetBufferObject(0);
    }
    indexPages_->Release();
    for (const std::unique_ptr<GLIndexBuffer>& buffer : indexBuffers_)
        buffer->SetPlacement(GLIndexRange{});
    // The records hold their own copies of the placements, so these are cleared along with those
    // of the index buffers.
    records_.ForEach([](MeshRecord& record) {
        record.indexPage = 0;
        record.indexPageFirst = 0;
    });
    // No buffer has index -1, so no record matches the forgotten array state.
    lastVertexBuffer_ = -1;
    arraysEnabled_ = false;
    boundIndexPage_ = 0;
}
