#pragma once
// The adapter of a model: how the model-file interpreter fills the editable
// mesh (or hands it a finished one) and reads the committed one back.
#include "Core/Component/NodeAdapter.h"
#include "Core/RenderInterface/ModelMeshData.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMaterialAdapter;
class CModel;

class CModelAdapter : public CNodeAdapter {
public:
    explicit CModelAdapter(CModel* component);

    virtual CModel* GetModel();
    virtual void BuildMesh();
    virtual void SetTexCoords(int32_t count, const float* texCoords);
    virtual void SetNormals(int32_t count, const float* normals);
    virtual void AddTriangles(int32_t count, const uint16_t* indices);
    virtual void SetSmoothingGroups(int32_t count, const int32_t* masks);
    virtual void SetPositions(int32_t count, const float* positions);
    // A null material adapter gives the buffer's default material.
    virtual void AddSubset(CMaterialAdapter* material, int32_t firstTriangle, int32_t triangleCount);
    virtual void Commit();
    virtual void CommitMesh(std::vector<ModelVertex> vertices, std::vector<uint16_t> indices);
    virtual void AddDefaultSubset(int32_t firstTriangle, int32_t triangleCount);
    virtual void SetRawMesh(int32_t size, const uint8_t* bytes);
    virtual void SetSubsetMaterial(int32_t index, CMaterialAdapter* material);
    // The buffer's source; `data` receives a copy, null when there is none.
    virtual void GetSource(int32_t& kindCode, int32_t& size, std::unique_ptr<uint8_t[]>& data);
    virtual ModelMeshData& GetMesh();
    virtual int32_t GetSubsetCount();
    // An index outside the list answers 0.
    virtual int32_t GetSubsetFirstTriangle(int32_t index);
    virtual int32_t GetSubsetIndexCount(int32_t index);

private:
    CModel* typed_;
};
