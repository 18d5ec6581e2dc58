#pragma once
// The committed geometry of a model, shared by every model copied from it:
// the mesh with 16-bit indices, the subsets (runs of triangles, each drawn
// with one material), what the geometry was made from and a default
// material for subsets without one of their own.
#include "Core/Component/Material.h"
#include "Core/Component/ModelGeometry.h"
#include "Core/Component/SharedBuffer.h"

#include <memory>
#include <vector>

class PickContext;

class CModelBuffer : public CSharedBuffer {
public:
    CModelBuffer();
    ~CModelBuffer() override;

    // Copies both arrays; the mesh keeps its id. Negative counts are empty.
    void SetMesh(int32_t indexCount, const uint16_t* indices, int32_t vertexCount, const ModelVertex* vertices);
    // Takes both arrays as they are; the mesh keeps its id.
    void TakeMesh(std::vector<uint16_t> indices, std::vector<ModelVertex> vertices);
    // A null material draws with the default material.
    void AddSubset(CMaterial* material, int32_t firstTriangle, int32_t triangleCount);
    // An index outside the list changes nothing.
    void SetSubsetMaterial(int32_t index, CMaterial* material);
    // Null data stores no bytes, whatever the size says.
    void SetSource(int32_t kindCode, int32_t size, const uint8_t* data);
    // Every output is required; `data` receives a copy, null when there are
    // no bytes.
    void GetSource(int32_t* kindCode, int32_t* size, std::unique_ptr<uint8_t[]>* data) const;
    // Records the nearest hit of the ray (model coordinates) in the pick
    // context; true only when this buffer improved the context's best hit.
    bool IntersectRay(PickContext& pick, const Vector3& origin, const Vector3& direction) const;
    uint64_t GetDecodedBytes() const override;

    const ModelMeshData& GetMesh() const noexcept { return Mesh; }
    ModelMeshData& GetMesh() noexcept { return Mesh; }
    const std::vector<ModelSubset>& GetSubsets() const noexcept { return Subsets; }
    const ModelSource& GetSourceRecord() const noexcept { return Source; }
    CMaterial& GetDefaultMaterial() noexcept { return DefaultMaterial; }

private:
    std::vector<ModelSubset> Subsets;
    ModelMeshData Mesh;
    ModelSource Source;
    CMaterial DefaultMaterial;
};
