/*
 * Lets callers drive a CModel through virtual calls, with material adapters unwrapped to the
 * CMaterial they hold. The calls that fill the mesh go to the model itself, while the material
 * change and the read-back calls go straight to the model's CModelBuffer. That buffer is shared by
 * copies of a model, so what is changed or read there belongs to all of them.
 */
#include "Core/Component/ModelAdapter.h"

#include "Core/Component/AdapterCreator.h"
#include "Core/Component/MaterialAdapter.h"
#include "Core/Component/Model.h"
#include "Core/Utility/ComponentTypeCode.h"

namespace {
// Constructed during static initialisation, so nothing here has to call it to tie CModelAdapter to
// kTypeModel.
AdapterCreatorOf<CModelAdapter, CModel> g_adapterCreatorOfModelAdapter(kTypeModel);

CMaterial* MaterialOf(CMaterialAdapter* adapter) { return adapter ? adapter->GetMaterial() : nullptr; }
} // namespace

CModelAdapter::CModelAdapter(CModel* component) : CNodeAdapter(component), typed_(component) {}

CModel* CModelAdapter::GetModel() { return typed_; }
void CModelAdapter::BuildMesh() { typed_->BuildMesh(); }
void CModelAdapter::SetTexCoords(int32_t count, const float* texCoords) { typed_->SetTexCoords(count, texCoords); }
void CModelAdapter::SetNormals(int32_t count, const float* normals) { typed_->SetNormals(count, normals); }
void CModelAdapter::AddTriangles(int32_t count, const uint16_t* indices) { typed_->AddTriangles(count, indices); }
void CModelAdapter::SetSmoothingGroups(int32_t count, const int32_t* masks)
{
    typed_->SetSmoothingGroups(count, masks);
}
void CModelAdapter::SetPositions(int32_t count, const float* positions) { typed_->SetPositions(count, positions); }
void CModelAdapter::AddSubset(CMaterialAdapter* material, int32_t firstTriangle, int32_t triangleCount)
{
    typed_->AddSubset(MaterialOf(material), firstTriangle, triangleCount);
}
void CModelAdapter::Commit() { typed_->Commit(); }
void CModelAdapter::CommitMesh(std::vector<ModelVertex> vertices, std::vector<uint16_t> indices)
{
    typed_->CommitMesh(std::move(vertices), std::move(indices));
}
void CModelAdapter::AddDefaultSubset(int32_t firstTriangle, int32_t triangleCount)
{
    typed_->AddDefaultSubset(firstTriangle, triangleCount);
}
void CModelAdapter::SetRawMesh(int32_t size, const uint8_t* bytes) { typed_->SetRawMesh(size, bytes); }
void CModelAdapter::SetSubsetMaterial(int32_t index, CMaterialAdapter* material)
{
    typed_->GetModelBuffer().SetSubsetMaterial(index, MaterialOf(material));
}

void CModelAdapter::GetSource(int32_t& kindCode, int32_t& size, std::unique_ptr<uint8_t[]>& data)
{
    typed_->GetModelBuffer().GetSource(&kindCode, &size, &data);
}

// Hands out the buffer's own mesh, not a copy: a change made through the reference reaches every
// model sharing that buffer.
ModelMeshData& CModelAdapter::GetMesh() { return typed_->GetModelBuffer().GetMesh(); }

int32_t CModelAdapter::GetSubsetCount()
{
    return static_cast<int32_t>(typed_->GetModelBuffer().GetSubsets().size());
}

int32_t CModelAdapter::GetSubsetFirstTriangle(int32_t index)
{
    const auto& subsets = typed_->GetModelBuffer().GetSubsets();
    // 0 is also the answer for a subset that starts at the first triangle, so callers must check
    // the index against GetSubsetCount to tell the two apart.
    return index >= 0 && static_cast<size_t>(index) < subsets.size() ? subsets[static_cast<size_t>(index)].FirstTriangle
                                                                      : 0;
}

// Counts indices, not triangles: a subset added to the buffer as 4 triangles from triangle 10
// answers 12 here and 10 from GetSubsetFirstTriangle.
int32_t CModelAdapter::GetSubsetIndexCount(int32_t index)
{
    const auto& subsets = typed_->GetModelBuffer().GetSubsets();
    return index >= 0 && static_cast<size_t>(index) < subsets.size() ? subsets[static_cast<size_t>(index)].IndexCount
                                                                      : 0;
}
