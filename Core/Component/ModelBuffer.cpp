/*
 * Holds a model's mesh, subsets and source bytes, and answers ray picks against them. Arrays given
 * to SetMesh are copied and then take the same way as those given to TakeMesh, into Mesh.Commit.
 * Subsets are added separately and are not checked against the mesh, so IntersectRay does its own
 * bounds checks.
 */
#include "Core/Component/ModelBuffer.h"
#include "Core/Component/ComponentFailure.h"

#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/ModelIntersection.h"
#include "Core/Component/PickContext.h"
#include "Core/RenderInterface/ModelDrawEpoch.h"

#include <algorithm>

namespace {
constexpr const char16_t* kModelBufferSource = u"Core\\Component\\ModelBuffer";
} // namespace

CModelBuffer::CModelBuffer() : CSharedBuffer(kModel) {}

CModelBuffer::~CModelBuffer() = default;

// A null array counts as empty whatever its count says.
void CModelBuffer::SetMesh(int32_t indexCount, const uint16_t* indices, int32_t vertexCount,
                           const ModelVertex* vertices)
{
    std::vector<uint16_t> newIndices;
    if (indices && indexCount > 0)
        newIndices.assign(indices, indices + indexCount);
    std::vector<ModelVertex> newVertices;
    if (vertices && vertexCount > 0)
        newVertices.assign(vertices, vertices + vertexCount);
    TakeMesh(std::move(newIndices), std::move(newVertices));
}

void CModelBuffer::TakeMesh(std::vector<uint16_t> indices, std::vector<ModelVertex> vertices)
{
    Mesh.Commit(indices, vertices);
}

void CModelBuffer::AddSubset(CMaterial* material, int32_t firstTriangle, int32_t triangleCount)
{
    ModelSubset subset;
    subset.UsesDefaultMaterial = material == nullptr;
    // The default material is a member of this buffer, so that pointer is good only while the
    // buffer lives; a material passed in is not owned here.
    subset.Material = material ? material : &DefaultMaterial;
    subset.FirstTriangle = firstTriangle;
    // Three indices a triangle, so 4 triangles give 12. The product is taken in 64 bits because a
    // signed 32-bit overflow would be undefined.
    subset.IndexCount = static_cast<int32_t>(static_cast<int64_t>(triangleCount) * 3);
    Subsets.push_back(subset);
    // Makes the draw records stale, so their next IsCurrent check fails; without this they would
    // go on giving the old subset list.
    ModelDrawEpoch::Advance();
}

void CModelBuffer::SetSubsetMaterial(int32_t index, CMaterial* material)
{
    if (index >= 0 && static_cast<size_t>(index) < Subsets.size())
        Subsets[static_cast<size_t>(index)].Material = material;
}

void CModelBuffer::SetSource(int32_t kindCode, int32_t size, const uint8_t* data)
{
    Source.KindCode = kindCode;
    if (data && size > 0)
        Source.Data.assign(data, data + size);
    else
        Source.Data.clear();
}

void CModelBuffer::GetSource(int32_t* kindCode, int32_t* size, std::unique_ptr<uint8_t[]>* data) const
{
    // All three checks come before the first write, so a missing output leaves the others
    // untouched.
    if (!kindCode)
        ThrowQVException(kModelBufferSource, 205, kComponentFailure);
    if (!size)
        ThrowQVException(kModelBufferSource, 206, kComponentFailure);
    if (!data)
        ThrowQVException(kModelBufferSource, 207, kComponentFailure);
    *kindCode = Source.KindCode;
    *size = Source.Size();
    data->reset();
    if (!Source.Data.empty()) {
        data->reset(new uint8_t[Source.Data.size()]);
        std::copy(Source.Data.begin(), Source.Data.end(), data->get());
    }
}

bool CModelBuffer::IntersectRay(PickContext& pick, const Vector3& origin, const Vector3& direction) const
{
    bool improved = false;
    const int64_t indexCount = static_cast<int64_t>(Mesh.Indices.size());
    const size_t vertexCount = Mesh.Vertices.size();
    for (size_t i = 0; i < Subsets.size(); ++i) {
        const ModelSubset& subset = Subsets[i];
        if (subset.FirstTriangle < 0 || subset.IndexCount <= 0)
            continue;
        // A run reaching past the indices is clipped to them.
        const int64_t begin = 3 * static_cast<int64_t>(subset.FirstTriangle);
        // With 45 indices, a subset of 30 from triangle 10 runs from 30 to min(60, 45) = 45, which
        // is 5 triangles. The 64-bit sums keep a large FirstTriangle from overflowing.
        const int64_t end = std::min(begin + subset.IndexCount, indexCount);
        for (int64_t k = begin; k + 3 <= end; k += 3) {
            const size_t a = Mesh.Indices[static_cast<size_t>(k)];
            const size_t b = Mesh.Indices[static_cast<size_t>(k + 1)];
            const size_t c = Mesh.Indices[static_cast<size_t>(k + 2)];
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
                continue;
            if (!IntersectTriangle(pick.twoSided, origin, direction, Mesh.Vertices[a].Position,
                                   Mesh.Vertices[b].Position, Mesh.Vertices[c].Position, pick.hitPoint))
                continue;
            // The key is a squared length, so hitDistance holds a square too. The caller must set
            // hitDistance beforehand, and a value left by another buffer is the one to beat. On a
            // tie the earlier hit stays.
            const float key = pick.hitPoint.LengthSquared();
            if (key < pick.hitDistance) {
                pick.hitDistance = key;
                pick.hitSubset = static_cast<int32_t>(i);
                improved = true;
            }
        }
    }
    return improved;
}

uint64_t CModelBuffer::GetDecodedBytes() const
{
    return uint64_t{Mesh.Vertices.size()} * sizeof(ModelVertex) + uint64_t{Mesh.Indices.size()} * sizeof(uint16_t) +
           uint64_t{Subsets.size()} * sizeof(ModelSubset) + Source.Data.size();
}
