#pragma once
// The scene node that shows a triangle mesh. Its committed geometry lives in
// a model buffer it may share with copies of itself; beside that it keeps an
// editable mesh that the model-file reader and the primitive builders fill
// and then build (normals, vertex splits) or commit as given. Each subset of
// the mesh is drawn by the Material child mapped to its index.
#include "Core/Component/ModelBufferHolder.h"
#include "Core/Component/ModelDrawRecord.h"
#include "Core/Component/ModelEditMesh.h"
#include "Core/Component/Node.h"
#include "Core/RenderInterface/RenderObject.h"

#include <map>

class CMaterial;
class ModelPublishable;

class CModel : public CNode, public ModelBufferHolder, public RenderObject {
public:
    static constexpr uint32_t kClassCode = MakeRenderClassCode("QVMB");

    CModel();
    ~CModel() override;

    void Initialize(int32_t playerId, int32_t presentationId) override;
    void CopyFrom(const CAsset* other) override;
    bool Update(FrameContext& frame) override;
    void FinishUpdate(FrameContext& frame) override;
    FrameExtent FrameReadExtent() const override;
    RenderObject* GetRenderObject() override { return this; }
    // Final: ModelData reads the node's data object as the model's.
    Publishable* CreatePublishable() final;
    void AddChild(IAssetComponent* child) override;
    void RemoveChild(IAssetComponent* child) override;
    bool HasSharedBuffer() const override { return true; }
    uint64_t GetDecodedBytes() const override { return GetModelBuffer().GetDecodedBytes(); }
    void GetSharedBufferGuid(Guid& guid) const override;
    void SetSharedBufferGuid(const Guid& guid) override;
    bool Traverse(PickContext& pick) override;
    void UpdateInteractiveFlag(FrameContext& frame) override;
    float* GetOpacityFraction() override;
    uint32_t GetClassCode() const override { return kClassCode; }
    bool DescribeModel(ModelRecord& record) const override;
    bool DescribeSubset(int32_t index, SubsetRecord& subset, MaterialRecord& material) const override;
    void PrefetchDescription(int32_t step) const override;

    // Exchanges the buffers and the own bounds; nothing else moves.
    virtual void SwapGeometry(CModel& other);
    // Tells the data object's observer.
    virtual void SetOpacityFraction(float fraction);
    virtual float GetOpacity();
    // Stores the percent and the fraction, silently.
    virtual void SetOpacity(float percent);
    // Nothing here; a primitive builds its mesh from its parameters.
    virtual void BuildGeometry(const int32_t* first, const int32_t* second);

    // The editable mesh, filled in this order: SetPositions (which starts
    // afresh), then normals, texture coordinates, triangles, smoothing
    // groups and subsets, then BuildMesh, or Commit when the caller gave the
    // normals. The per-vertex and per-triangle setters write no more entries
    // than both the array and the mesh hold.
    void Clear();
    void SetPositions(int32_t count, const float* positions);
    void SetNormals(int32_t count, const float* normals);
    void SetTexCoords(int32_t count, const float* texCoords);
    void AddTriangles(int32_t count, const uint16_t* indices);
    void SetSmoothingGroups(int32_t count, const int32_t* masks);
    // A given material is also attached as a child.
    void AddSubset(CMaterial* material, int32_t firstTriangle, int32_t triangleCount);
    void AddDefaultSubset(int32_t firstTriangle, int32_t triangleCount);
    // A non-zero size keeps the buffer's vertices and indices at the next
    // commit.
    void SetRawMesh(int32_t size, const uint8_t* bytes);
    void SetSource(int32_t kindCode, int32_t size, const uint8_t* data);
    void BuildMesh();
    void Commit();
    // What Commit gives after the editable mesh was filled with these
    // vertices and triangles, without filling it: the model takes the
    // arrays as its committed mesh, and the editable mesh stays empty. Every
    // index must name one of the vertices.
    void CommitMesh(std::vector<ModelVertex> vertices, std::vector<uint16_t> indices);
    CMaterial* FindMeshEntry(int32_t subsetIndex) const;
    void SetMeshEntry(int32_t subsetIndex, CMaterial* material);
    // Takes the other's node values, source and opacity and shares its
    // buffer; edit meshes and subset materials stay.
    void Assign(const CModel& other);

    const ModelSource& GetSource() const noexcept { return source_; }
    const ModelEditMesh& GetEditMesh() const noexcept { return editMesh_; }
    bool HasRawMesh() const noexcept { return hasRawMesh_; }

private:
    QVSharedPtr<CModelBuffer> MakeOwnBuffer() const override;
    ModelPublishable& ModelData() const;
    // The draw record, rewritten first when something it copies changed.
    const ModelDrawRecord& CurrentDrawRecord() const;

    // First, beside the render part the render pass calls through.
    mutable ModelDrawRecord drawRecord_;
    ModelEditMesh editMesh_;
    ModelSource source_;
    bool hasRawMesh_ = false;
    std::map<int32_t, CMaterial*> subsetMaterials_;
    ModelPublishable* modelPublishable_ = nullptr;
};
