/*
 * Fills an editable mesh step by step, turns it into the committed mesh of a model buffer, and
 * answers the render pass and ray picking from that buffer. The steps depend on their order:
 * positions size the vertex list that normals and texture coordinates write into, triangles must
 * exist before their smoothing masks, and subsets before BuildMesh, which reads their sizes and
 * materials. Drawing goes through a cached record that is rewritten on demand, and changes to the
 * subset map or the buffer made here advance the draw epoch. Bounds are gathered while vertices
 * come in and later screen the picking ray.
 */
#include "Core/Component/Model.h"
#include "Common/Code/Swallowing.h"

#include "Core/Component/ComponentCreator.h"
#include "Core/Component/FrameContext.h"
#include "Core/Component/Material.h"
#include "Core/Component/ModelIntersection.h"
#include "Core/Component/PickContext.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/Prefetch.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/ModelPublishable.h"

#include <algorithm>

namespace {
constexpr const char16_t* kModelSource = u"Core\\Component\\Model";
ComponentCreatorOf<CModel> g_creatorOfModel(kTypeModel);

// A count of zero or less gives 0, otherwise the smaller number wins: 10 normals for 8 vertices
// write 8, and 5 normals leave the last three vertices as they were.
size_t ClampedCount(int32_t given, size_t available) noexcept
{
    return given <= 0 ? 0 : std::min(static_cast<size_t>(given), available);
}

CMaterial* AsMaterial(IAssetComponent* child)
{
    // The type code is compared first, so the dynamic_cast runs only for children that call
    // themselves materials.
    if (!child || child->GetTypeCode() != kTypeMaterial)
        return nullptr;
    return dynamic_cast<CMaterial*>(child);
}

// A material not yet initialised shades as a new one does.
int32_t ShadeTypeOf(CMaterial* material)
{
    if (!material || !material->GetPublishable())
        return 1;
    return material->GetShadeType();
}
} // namespace

CModel::CModel() : CNode(u"Model", kTypeModel)
{
    const Color own = ByteColor(255, 0, 0, 255);
    const Color subtree = ByteColor(128, 0, 0, 255);
    SetDisplayEntry(false, false, &own);
    SetDisplayEntry(false, true, &subtree);
    Clear();
}

CModel::~CModel()
{
    Clear();
    // The map holds plain pointers, so emptying it deletes no material.
    subsetMaterials_.clear();
}

void CModel::Initialize(int32_t playerId, int32_t presentationId)
{
    CNode::Initialize(playerId, presentationId);
    // The cast gives null when the data object is absent or of another class; that is raised here,
    // since Assign would just skip the copy.
    modelPublishable_ = dynamic_cast<ModelPublishable*>(GetPublishable());
    if (!modelPublishable_)
        Raise(kModelSource, __LINE__);
    // A buffer asked for before now has a default material still to set up.
    if (HasBuffer())
        GetModelBuffer().GetDefaultMaterial().Initialize(playerId, presentationId);
}

QVSharedPtr<CModelBuffer> CModel::MakeOwnBuffer() const
{
    QVSharedPtr<CModelBuffer> buffer(new CModelBuffer);
    // With player id 0 the default material stays uninitialised; Initialize catches up on it if a
    // buffer exists by then, so either order works.
    if (GetPlayerId() != 0)
        buffer->GetDefaultMaterial().Initialize(static_cast<int32_t>(GetPlayerId()), GetPresentationId());
    return buffer;
}

ModelPublishable& CModel::ModelData() const
{
    // The node's data object is the model's (CreatePublishable is final), and
    // its pointer lies near the object's start, which the frame walk reads
    // anyway, while modelPublishable_ lies at the far end.
    return static_cast<ModelPublishable&>(NodeData());
}

Publishable* CModel::CreatePublishable() { return new ModelPublishable; }

void CModel::CopyFrom(const CAsset* other)
{
    if (!other)
        Raise(kModelSource, 111);
    // Copying from itself or from an asset of another type is quietly ignored, while a null source
    // is an error.
    if (other == this || other->GetTypeCode() != kTypeModel)
        return;
    if (const auto* model = dynamic_cast<const CModel*>(other))
        Assign(*model);
}

void CModel::Assign(const CModel& other)
{
    if (&other == this)
        return;
    // The qualified call matters: a virtual one would land in CModel::CopyFrom, which calls Assign
    // again without end.
    CNode::CopyFrom(&other);
    hasRawMesh_ = other.hasRawMesh_;
    source_ = other.source_;
    // The data objects are copied only when both models have been through Initialize, which sets
    // these pointers.
    if (modelPublishable_ && other.modelPublishable_)
        modelPublishable_->Assign(*other.modelPublishable_);
    ShareBuffer(other);
    ModelDrawEpoch::Advance();
}

bool CModel::Update(FrameContext& frame)
{
    const bool updated = CNode::Update(frame);
    // The level is pushed only on true, yet FinishUpdate pops without checking, so it must be
    // called for exactly those models whose Update returned true.
    if (updated)
        frame.traversal.modelStack.Push(false);
    return updated;
}

void CModel::FinishUpdate(FrameContext& frame)
{
    CNode::FinishUpdate(frame);
    frame.traversal.modelStack.Pop();
}

CAsset::FrameExtent CModel::FrameReadExtent() const
{
    // Filing the render item asks the render part, far into the model, for
    // its class.
    return {CNode::FrameReadExtent().component, static_cast<uint16_t>(sizeof(ModelPublishable)),
            OffsetInComponent(static_cast<const RenderObject*>(this))};
}

void CModel::AddChild(IAssetComponent* child)
{
    // The material takes over the entry of its own subset index, replacing what was mapped there.
    if (CMaterial* material = AsMaterial(child))
        SetMeshEntry(material->GetSubsetIndex(), material);
    CAsset::AddChild(child);
}

void CModel::RemoveChild(IAssetComponent* child)
{
    // The entry falls back to the default material instead of being erased, so the subset still
    // has one to draw with. This is done before the base lets go of the child, which may not
    // outlive that.
    if (CMaterial* material = AsMaterial(child))
        SetMeshEntry(material->GetSubsetIndex(), &GetModelBuffer().GetDefaultMaterial());
    CAsset::RemoveChild(child);
}

void CModel::GetSharedBufferGuid(Guid& guid) const { GetModelBuffer().GetGuid(guid); }
void CModel::SetSharedBufferGuid(const Guid& guid) { GetModelBuffer().SetGuid(guid); }

bool CModel::Traverse(PickContext& pick)
{
    if (!CNode::Traverse(pick))
        return false;
    // Outside client mode a model that is not interactive returns true without testing the ray or
    // writing a hit path; in client mode it is tested regardless.
    if (!IsInteractive() && !IsClientMode())
        return true;
    Matrix4x4 toModel = GetGlobalMatrix();
    // The ray is brought into model space, so the box and the mesh are tested as stored and no
    // vertex has to be transformed.
    toModel.Invert();
    Vector3 origin = pick.rayOrigin;
    origin.Transform(toModel, true);
    Vector3 direction = pick.rayDirection;
    direction.Transform(toModel, false);
    // Entry 0 holds the bounds gathered by SetPositions or CommitMesh; a ray that misses them is
    // spared the mesh test.
    if (!IntersectLineBox(origin, direction, GetDisplayEntry(0).box))
        return false;
    const bool hit = GetModelBuffer().IntersectRay(pick, origin, direction);
    if (hit) {
        // This replaces the path of any earlier hit. With two material children, a hit on subset 1
        // ends the path with the second material, and a hit on subset 2 ends it with the model.
        pick.hitPath.assign(pick.path.begin(), pick.path.end());
        pick.hitPath.push_back(this);
        // The materials are listed in subset order; a missing one adds nothing.
        if (pick.hitSubset >= 0 && pick.hitSubset < GetChildCount(kTypeMaterial))
            pick.hitPath.push_back(GetChildAt(kTypeMaterial, pick.hitSubset));
    }
    return hit;
}

void CModel::UpdateInteractiveFlag(FrameContext& frame)
{
    SetInteractive(InheritedOrBehaviorInteractive(frame));
    // The model's own behaviors do not make its children interactive.
    CTraversalStack& walk = frame.traversal;
    walk.inheritedInteractiveStack.Push(walk.inheritedInteractiveStack.Top());
    walk.interactiveStack.Push(IsInteractive());
}

float* CModel::GetOpacityFraction() { return &ModelData().GetOpacityFraction(); }
void CModel::SetOpacityFraction(float fraction) { ModelData().SetOpacityFraction(fraction); }
float CModel::GetOpacity() { return ModelData().GetOpacity(); }
void CModel::SetOpacity(float percent) { ModelData().SetOpacity(percent); }

void CModel::SwapGeometry(CModel& other)
{
    SwapBuffers(other);
    // The bounds must travel with the buffers, because Traverse would otherwise reject rays
    // against the box of the mesh given away.
    std::swap(DisplayEntryAt(0).box, other.DisplayEntryAt(0).box);
    ModelDrawEpoch::Advance();
}

void CModel::BuildGeometry(const int32_t*, const int32_t*) {}

void CModel::Clear()
{
    // Emptying cannot leave anything half done that a later build relies on.
    Swallowing([this] {
        // Only the editing state and the bounds go; the buffer's committed mesh, its subsets and
        // the source stay.
        editMesh_.Clear();
        hasRawMesh_ = false;
        DisplayEntryAt(0).box.Reset();
    });
}

void CModel::SetPositions(int32_t count, const float* positions)
{
    // Clearing comes before the argument check, so a null or empty array leaves the mesh empty,
    // not unchanged.
    Clear();
    if (!positions || count <= 0)
        return;
    BoundingBox& bounds = DisplayEntryAt(0).box;
    editMesh_.EditVertices.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < editMesh_.EditVertices.size(); ++i) {
        // Three floats make a vertex: vertex 2 reads elements 6, 7 and 8, so the array must hold 3
        // * count floats.
        const Vector3 position(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
        editMesh_.EditVertices[i].Vertex.Position = position;
        bounds.Include(position);
    }
}

void CModel::SetNormals(int32_t count, const float* normals)
{
    if (!normals)
        return;
    const size_t n = ClampedCount(count, editMesh_.EditVertices.size());
    for (size_t i = 0; i < n; ++i)
        editMesh_.EditVertices[i].Vertex.Normal.Set(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2]);
}

void CModel::SetTexCoords(int32_t count, const float* texCoords)
{
    if (!texCoords)
        return;
    const size_t n = ClampedCount(count, editMesh_.EditVertices.size());
    // Two floats make a pair, so vertex 3 reads elements 6 and 7.
    for (size_t i = 0; i < n; ++i)
        editMesh_.EditVertices[i].Vertex.TexCoord = Vector2(texCoords[2 * i], texCoords[2 * i + 1]);
}

void CModel::AddTriangles(int32_t count, const uint16_t* indices)
{
    if (!indices || count <= 0)
        return;
    // Triangles are appended, so a second call extends the mesh.
    editMesh_.EditTriangles.reserve(editMesh_.EditTriangles.size() + static_cast<size_t>(count));
    for (size_t t = 0; t < static_cast<size_t>(count); ++t) {
        EditTriangle triangle;
        triangle.V0 = indices[3 * t];
        triangle.V1 = indices[3 * t + 1];
        triangle.V2 = indices[3 * t + 2];
        editMesh_.EditTriangles.push_back(triangle);
    }
}

void CModel::SetSmoothingGroups(int32_t count, const int32_t* masks)
{
    if (!masks)
        return;
    const size_t n = ClampedCount(count, editMesh_.EditTriangles.size());
    // Masks apply from the mesh's first triangle, not from the batch added last; after two batches
    // the array must cover both.
    for (size_t t = 0; t < n; ++t)
        editMesh_.EditTriangles[t].Smoothing = masks[t];
}

void CModel::AddSubset(CMaterial* material, int32_t firstTriangle, int32_t triangleCount)
{
    GetModelBuffer().AddSubset(material, firstTriangle, triangleCount);
    // AddChild files the material under its own subset index, not under the position of the subset
    // just added, so that index must be set beforehand.
    if (material)
        AddChild(material);
}

void CModel::AddDefaultSubset(int32_t firstTriangle, int32_t triangleCount)
{
    AddSubset(nullptr, firstTriangle, triangleCount);
}

void CModel::SetRawMesh(int32_t size, const uint8_t*)
{
    Clear();
    // This has to follow Clear, which resets the flag. With size 0 it stays false, and the next
    // Commit writes the editable mesh again.
    if (size != 0)
        hasRawMesh_ = true;
}

void CModel::SetSource(int32_t kindCode, int32_t size, const uint8_t* data)
{
    source_.KindCode = kindCode;
    // Null data or a size of zero or less leaves the kind code with no bytes. The buffer learns of
    // either only at the next Commit or CommitMesh.
    if (data && size > 0)
        source_.Data.assign(data, data + size);
    else
        source_.Data.clear();
}

void CModel::BuildMesh()
{
    std::vector<ShadeRun> runs;
    // Each subset becomes one run of triangles with a single shade type, in subset order; 36
    // indices make a run of 12.
    for (const ModelSubset& subset : GetModelBuffer().GetSubsets())
        runs.push_back({subset.IndexCount / 3, ShadeTypeOf(subset.Material)});
    editMesh_.Build(runs);
    Commit();
}

void CModel::Commit()
{
    if (!hasRawMesh_) {
        const std::vector<ModelVertex> vertices = editMesh_.CommittedVertices();
        const std::vector<uint16_t> indices = editMesh_.CommittedIndices();
        GetModelBuffer().SetMesh(static_cast<int32_t>(indices.size()), indices.data(),
                                 static_cast<int32_t>(vertices.size()), vertices.data());
    }
    // The source is handed over even when a raw mesh kept the vertices and indices as they were.
    GetModelBuffer().SetSource(source_.KindCode, source_.Size(), source_.Data.data());
}

void CModel::CommitMesh(std::vector<ModelVertex> vertices, std::vector<uint16_t> indices)
{
    // Clear resets the bounds, so it must come before the loop that grows them.
    Clear();
    BoundingBox& bounds = DisplayEntryAt(0).box;
    for (const ModelVertex& vertex : vertices)
        bounds.Include(vertex.Position);
    // The arrays are moved away here, which is why the bounds were taken first.
    GetModelBuffer().TakeMesh(std::move(indices), std::move(vertices));
    GetModelBuffer().SetSource(source_.KindCode, source_.Size(), source_.Data.data());
}

const ModelDrawRecord& CModel::CurrentDrawRecord() const
{
    // Although const, this method may write: the record is a mutable cache, reused by later calls
    // until it is no longer current.
    if (!drawRecord_.IsCurrent()) {
        const CModelBuffer& buffer = GetModelBuffer();
        drawRecord_.Rewrite(buffer.GetMesh(), buffer.GetSubsets(), subsetMaterials_);
    }
    return drawRecord_;
}

bool CModel::DescribeModel(ModelRecord& record) const
{
    const ModelDrawRecord& drawn = CurrentDrawRecord();
    record.mesh = drawn.Mesh();
    record.meshId = drawn.MeshId();
    record.meshRevision = drawn.MeshRevision();
    record.subsetCount = drawn.SubsetCount();
    return true;
}

bool CModel::DescribeSubset(int32_t index, SubsetRecord& subset, MaterialRecord& material) const
{
    const ModelDrawRecord::Subset* found = CurrentDrawRecord().SubsetAt(index);
    // An index without a subset and a subset without a material both give false, with the caller's
    // records untouched.
    if (!found || !found->material)
        return false;
    subset.firstTriangle = found->firstTriangle;
    subset.indexCount = found->indexCount;
    found->material->FillRenderRecord(material);
    return true;
}

void CModel::PrefetchDescription(int32_t step) const
{
    // The draw record lies in this model; what it names is followed only
    // while it is current (a stale one may name a material that is gone).
    if (step == 0) {
        PrefetchLines<2>(&drawRecord_);
        return;
    }
    // The record is first read here, a step after its lines were requested, which gives them time
    // to arrive.
    if (!drawRecord_.IsCurrent())
        return;
    if (step == 1)
        drawRecord_.PrefetchMoreSubsets();
    // Material steps trail by one: step 1 runs material step 0, and steps above
    // CMaterial::kPrefetchSteps do nothing.
    const int32_t materialStep = step - 1;
    if (materialStep < 0 || materialStep >= CMaterial::kPrefetchSteps)
        return;
    if (const ModelDrawRecord::Subset* first = drawRecord_.SubsetAt(0); first && first->material)
        first->material->PrefetchRenderRecord(materialStep);
}

CMaterial* CModel::FindMeshEntry(int32_t subsetIndex) const
{
    // Looking up with find keeps a missing index from gaining an entry.
    auto found = subsetMaterials_.find(subsetIndex);
    return found == subsetMaterials_.end() ? nullptr : found->second;
}

void CModel::SetMeshEntry(int32_t subsetIndex, CMaterial* material)
{
    // The pointer is stored without ownership; the epoch advances after the change so that cached
    // draw records do not go on naming the old material.
    subsetMaterials_[subsetIndex] = material;
    ModelDrawEpoch::Advance();
}
