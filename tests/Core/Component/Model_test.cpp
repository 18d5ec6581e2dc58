/*
 * Exercises CModel from creation to picking: buffer sharing between copies, the mapping of
 * materials to subset indices, mesh building, the handover to the render context and ray hits.
 * Mesh tests follow one path: SetPositions, AddTriangles, smoothing groups and a subset fill the
 * model's edit mesh, then BuildMesh or Commit writes the buffer's mesh, which the checks read.
 * Edit meshes belong to one model, while a buffer may serve several. Materials attached as
 * children are owned by the test, so they are detached before anything is freed.
 */
#include "Core/Component/BoxModel.h"
#include "Core/Component/Material.h"
#include "Core/Component/Model.h"
#include "Core/Component/PickContext.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/ModelPublishable.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/RaisesQVException.h"
#include "tests/support/RecordingObserver.h"
#include "tests/support/TestFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
constexpr HRESULT kComponentFailure = MakeHResult(0x800455F0u);
constexpr const char16_t* kSource = u"Core\\Component\\Model";

std::unique_ptr<CModel> NewModel() { return MakeComponent<CModel>(kTypeModel); }

// The subset index decides which map entry the material takes once attached. Shade type 1, the
// default, lets corners be smoothed across triangles, while 0 gives each triangle its own corners.
std::unique_ptr<CMaterial> NewMaterial(int32_t subsetIndex, int32_t shadeType = 1)
{
    auto material = MakeComponent<CMaterial>(kTypeMaterial);
    material->SetSubsetIndex(subsetIndex);
    material->SetShadeType(shadeType);
    return material;
}

// Detaches the children before the test's components are freed.
struct Detach {
    // Locals are destroyed in reverse order, so a guard has to be declared after the model and
    // materials it protects. It holds just a reference, and the model must outlive it.
    ~Detach() { model.RemoveAllChildren(false); }
    CModel& model;
};

// Two triangles folded along the edge from vertex 0 to vertex 1, meeting at
// a right angle.
void SetFold(CModel& model, int32_t smoothing = 1)
{
    // The first triangle lies in the plane z = 0 and the second in x = 0. They share vertices 0
    // and 1, so four vertices serve six corners. A smoothing mask of 0 puts both triangles in no
    // group. No subset is added and nothing is built; the caller does both.
    const float positions[] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1};
    const uint16_t indices[] = {0, 1, 2, 0, 3, 1};
    model.SetPositions(4, positions);
    model.AddTriangles(2, indices);
    const int32_t masks[] = {smoothing, smoothing};
    model.SetSmoothingGroups(2, masks);
}

// Compares each axis on its own with an absolute tolerance, which suits unit normals and spares
// the tests from exact rounding.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_NEAR(actual.X(), expected.X(), 1e-5f) << what;
    EXPECT_NEAR(actual.Y(), expected.Y(), 1e-5f) << what;
    EXPECT_NEAR(actual.Z(), expected.Z(), 1e-5f) << what;
}

Vector3 Normalized(Vector3 v)
{
    v.Normalize();
    return v;
}

TEST(Model, IsANodeWithItsOwnBufferAndRenderObject)
{
    auto model = NewModel();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetTypeName(), WideString(u"Model"));
    EXPECT_EQ(model->GetRenderObject()->GetClassCode(), MakeRenderClassCode("QVMB"));
    EXPECT_TRUE(model->HasSharedBuffer());
    EXPECT_EQ(model->GetDisplayEntry(0).color.GetRInt(), 255);
    EXPECT_EQ(model->GetDisplayEntry(1).color.GetRInt(), 128);
    EXPECT_TRUE(model->GetDisplayEntry(0).box.IsEmpty());

    Guid guid;
    guid.Generate();
    // The guid set on the model must be readable from the model and from its buffer alike.
    model->SetSharedBufferGuid(guid);
    Guid read;
    model->GetSharedBufferGuid(read);
    EXPECT_EQ(read, guid);
    model->GetModelBuffer().GetGuid(read);
    EXPECT_EQ(read, guid);
    EXPECT_TRUE(model->GetModelBuffer().GetDefaultMaterial().GetPublishable()) << "default material initialised";
}

TEST(Model, OpacityPercentIsSilentAndTheFractionNotifies)
{
    auto model = NewModel();
    RecordingObserver observer;
    model->GetPublishable()->SetObserver(&observer);
    // The percent setter stores a fraction, 50 becoming 0.5, and must not reach the observer. The
    // fraction setter must reach it exactly once, with id 93.
    model->SetOpacity(50);
    EXPECT_FLOAT_EQ(*model->GetOpacityFraction(), 0.5f);
    EXPECT_FLOAT_EQ(model->GetOpacity(), 50.0f);
    EXPECT_TRUE(observer.calls.empty());
    model->SetOpacityFraction(0.25f);
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].id, 93);
    // The observer is declared after the model and so destroyed before it; the publishable must
    // not keep a pointer to it.
    model->GetPublishable()->SetObserver(nullptr);
}

TEST(Model, CopyFromNeedsAComponentAndTakesOnlyModels)
{
    auto model = NewModel();
    EXPECT_TRUE(RaisesQVException([&] { model->CopyFrom(nullptr); }, kComponentFailure, kSource));
    auto material = NewMaterial(0);
    // The buffer's address shows whether the copy was ignored: a source that is not a model must
    // leave the model with the buffer it had.
    const CModelBuffer* own = &model->GetModelBuffer();
    model->CopyFrom(material.get());
    EXPECT_EQ(&model->GetModelBuffer(), own);
    EXPECT_EQ(model->GetTypeCode(), static_cast<uint32_t>(kTypeModel));
}

TEST(Model, AssignSharesTheBufferSoOneBuildShowsInBoth)
{
    auto source = NewModel();
    auto copy = NewModel();
    source->SetOpacity(40);
    const uint8_t record[4] = {1, 2, 3, 4};
    source->SetSource(0x20000002, 4, record);
    copy->CopyFrom(source.get());
    // Addresses are compared, not contents, since equal but separate buffers would fail to show
    // the later build in both models.
    EXPECT_EQ(&copy->GetModelBuffer(), &source->GetModelBuffer());
    EXPECT_FLOAT_EQ(copy->GetOpacity(), 40.0f);
    EXPECT_EQ(copy->GetSource().KindCode, 0x20000002);
    EXPECT_EQ(copy->GetSource().Size(), 4);

    // The fold is edited and built on the copy alone. Its two triangles give 6 indices, and the
    // source sees them through the shared buffer while its own edit vertices stay empty.
    SetFold(*copy);
    copy->AddDefaultSubset(0, 2);
    copy->BuildMesh();
    EXPECT_EQ(source->GetModelBuffer().GetMesh().IndexCount(), 6);
    EXPECT_TRUE(source->GetEditMesh().EditVertices.empty()) << "edit meshes are not shared";
}

TEST(Model, ACloneSharesTheOriginalsBufferAndMakesNoneOfItsOwn)
{
    auto source = NewModel();
    // Asking for the buffer here makes sure it and its default material exist before the first
    // marker is numbered, so they cannot add to the count.
    const CModelBuffer& buffer = source->GetModelBuffer();
    // Components are numbered as they are made: a buffer of the copy's own
    // would have made its default material between the two markers.
    const int32_t before = NewMaterial(0)->GetId();
    std::unique_ptr<CAsset> copy(source->Clone(false));
    const int32_t after = NewMaterial(0)->GetId();
    // If the first marker has id n, the clone takes n + 1 and the second marker n + 2. A default
    // material made along with the clone would raise the difference to 3.
    EXPECT_EQ(after - before, 2) << "the copy and nothing else";
    auto* model = dynamic_cast<CModel*>(copy.get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(&model->GetModelBuffer(), &buffer);
    EXPECT_NE(model->GetModelBuffer().GetDefaultMaterial().GetPublishable(), nullptr);
}

TEST(Model, TheDefaultMaterialIsSetUpWhicheverComesFirstBufferOrInitialize)
{
    // Asked for after Initialize (the factory's model) and before it.
    auto made = NewModel();
    EXPECT_NE(made->GetModelBuffer().GetDefaultMaterial().GetPublishable(), nullptr);
    // Constructed directly rather than by NewModel, so Initialize has not run and the buffer's
    // default material has no publishable yet.
    CModel early;
    CMaterial& material = early.GetModelBuffer().GetDefaultMaterial();
    EXPECT_EQ(material.GetPublishable(), nullptr) << "nothing to set it up with yet";
    early.Initialize(kTestPlayerId, kTestPresentationId);
    EXPECT_NE(material.GetPublishable(), nullptr);
    // Initialize has to set up the material already handed out, not replace it, or references
    // taken earlier would go stale.
    EXPECT_EQ(&early.GetModelBuffer().GetDefaultMaterial(), &material);
}

TEST(Model, CopiesOfAModelThatNeverAskedForItsBufferStillShareOne)
{
    auto source = NewModel();
    auto first = NewModel();
    auto second = NewModel();
    // Neither copy nor source has asked for its buffer yet. If CopyFrom passed on the lack of one,
    // each model would later make its own and the two comparisons below would fail.
    first->CopyFrom(source.get());
    second->CopyFrom(source.get());
    EXPECT_EQ(&first->GetModelBuffer(), &second->GetModelBuffer());
    EXPECT_EQ(&first->GetModelBuffer(), &source->GetModelBuffer());
    // Nor does swapping wait for anyone to have asked.
    auto fresh = NewModel();
    auto other = NewModel();
    fresh->SwapGeometry(*other);
    // After the swap each model must still have a buffer, and not the same one.
    EXPECT_NE(&fresh->GetModelBuffer(), &other->GetModelBuffer());
}

TEST(Model, SwapGeometryExchangesBuffersAndBoundsOnly)
{
    auto a = NewModel();
    auto b = NewModel();
    SetFold(*a);
    a->SetSource(0x20000001, 0, nullptr);
    CModelBuffer* bufferA = &a->GetModelBuffer();
    CModelBuffer* bufferB = &b->GetModelBuffer();
    // Buffer and display box change owners together. The box of a becomes empty like that of the
    // unused b, and b gets the fold's box with its maximum at (1, 1, 1). Source record and the
    // four edit vertices stay with a.
    a->SwapGeometry(*b);
    EXPECT_EQ(&a->GetModelBuffer(), bufferB);
    EXPECT_EQ(&b->GetModelBuffer(), bufferA);
    EXPECT_TRUE(a->GetDisplayEntry(0).box.IsEmpty());
    EXPECT_EQ(b->GetDisplayEntry(0).box.GetMax(), Vector3(1, 1, 1));
    EXPECT_EQ(a->GetSource().KindCode, 0x20000001);
    EXPECT_EQ(a->GetEditMesh().EditVertices.size(), 4u);
}

TEST(Model, MaterialChildrenMapTheirSubsetIndex)
{
    auto model = NewModel();
    auto first = NewMaterial(2);
    auto second = NewMaterial(2);
    auto third = NewMaterial(1);
    Detach detach{*model};
    model->AddChild(first.get());
    EXPECT_EQ(model->FindMeshEntry(2), first.get());
    // An index that was never mapped gives null. One vacated by removing its material gives the
    // buffer's default material, as index 5 shows below.
    EXPECT_EQ(model->FindMeshEntry(0), nullptr);
    model->AddChild(second.get());
    EXPECT_EQ(model->FindMeshEntry(2), second.get());
    // Index 2 already belongs to the second material. Removal goes by the index the material has
    // at that moment, so entry 5 falls back to the default and entry 2 is left alone.
    first->SetSubsetIndex(5);
    model->RemoveChild(first.get());
    EXPECT_EQ(model->FindMeshEntry(5), &model->GetModelBuffer().GetDefaultMaterial());
    EXPECT_EQ(model->FindMeshEntry(2), second.get());

    // AddSubset also attaches the material as a child, which maps it under its own index 1.
    model->AddSubset(third.get(), 0, 1);
    EXPECT_EQ(third->GetParent(), model.get());
    EXPECT_EQ(model->FindMeshEntry(1), third.get());
    EXPECT_EQ(model->GetModelBuffer().GetSubsets().back().Material, third.get());
}

TEST(ModelMesh, SetPositionsStartsAfreshAndGrowsTheBounds)
{
    auto model = NewModel();
    SetFold(*model);
    EXPECT_EQ(model->GetEditMesh().EditTriangles.size(), 2u);
    EXPECT_EQ(model->GetDisplayEntry(0).box.GetMin(), Vector3(0, 0, 0));
    const float one[] = {-2, 3, 4};
    // The new point replaces the fold. Minimum and maximum are both (-2, 3, 4), which they could
    // not be if the old box had been extended, since that one reached from 0 to 1.
    model->SetPositions(1, one);
    EXPECT_TRUE(model->GetEditMesh().EditTriangles.empty());
    EXPECT_EQ(model->GetDisplayEntry(0).box.GetMin(), Vector3(-2, 3, 4));
    EXPECT_EQ(model->GetDisplayEntry(0).box.GetMax(), Vector3(-2, 3, 4));
    model->Clear();
    EXPECT_TRUE(model->GetDisplayEntry(0).box.IsEmpty());
}

TEST(ModelMesh, PerVertexSettersWriteNoMoreThanTheMeshHolds)
{
    auto model = NewModel();
    const float positions[] = {0, 0, 0, 1, 0, 0};
    model->SetPositions(2, positions);
    const float normals[] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    // Three normals are offered to two vertices, and the third must be dropped rather than grow
    // the mesh. The single texture coordinate below is the opposite case: vertex 1 keeps (0, 0).
    model->SetNormals(3, normals);
    const float texCoords[] = {0.5f, 0.25f};
    model->SetTexCoords(1, texCoords);
    const auto& vertices = model->GetEditMesh().EditVertices;
    ASSERT_EQ(vertices.size(), 2u);
    EXPECT_EQ(vertices[1].Vertex.Normal, Vector3(0, 1, 0));
    EXPECT_EQ(vertices[0].Vertex.TexCoord, Vector2(0.5f, 0.25f));
    EXPECT_EQ(vertices[1].Vertex.TexCoord, Vector2(0, 0));
}

TEST(ModelMesh, CommitKeepsGivenNormalsAndTheLow16BitsOfIndices)
{
    auto model = NewModel();
    const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    model->SetPositions(3, positions);
    // Length 2 is deliberate here: a normal that Commit recomputed or normalised would come out
    // with length 1.
    const float normals[] = {0, 0, 2, 0, 0, 2, 0, 0, 2};
    model->SetNormals(3, normals);
    const uint16_t indices[] = {0, 1, 2};
    model->AddTriangles(1, indices);
    model->SetSource(0x10000001, 0, nullptr);
    model->Commit();
    // The reference is held across the second Commit below, so the buffer has to keep this same
    // mesh object.
    const ModelMeshData& mesh = model->GetModelBuffer().GetMesh();
    ASSERT_EQ(mesh.VertexCount(), 3);
    EXPECT_EQ(mesh.Vertices[2].Normal, Vector3(0, 0, 2));
    EXPECT_EQ(mesh.Indices, (std::vector<uint16_t>{0, 1, 2}));

    // A raw mesh leaves the buffer's arrays; the source is still copied.
    const uint8_t raw[1] = {0};
    model->SetRawMesh(1, raw);
    const uint8_t record[2] = {7, 8};
    model->SetSource(0x20000004, 2, record);
    model->Commit();
    EXPECT_EQ(mesh.VertexCount(), 3);
    EXPECT_EQ(model->GetModelBuffer().GetSourceRecord().KindCode, 0x20000004);
    EXPECT_EQ(model->GetModelBuffer().GetSourceRecord().Size(), 2);
}

// The expected vertex count tells whether the edge was split. Shared, the fold keeps its 4
// vertices; split, vertices 0 and 1 are doubled, which gives 6.
struct FoldCase {
    const char* name;
    int32_t shadeType;
    int32_t smoothing;
    size_t vertices;
};

TEST(ModelMesh, FoldSplitsWhereShadingMustNotBeShared)
{
    const FoldCase cases[] = {
        {"smoothed by a shared group", 1, 1, 4},
        {"no smoothing group", 1, 0, 6},
        {"faceted shading", 0, 1, 6},
    };
    for (const FoldCase& c : cases) {
        auto model = NewModel();
        auto material = NewMaterial(0, c.shadeType);
        Detach detach{*model};
        SetFold(*model, c.smoothing);
        model->AddSubset(material.get(), 0, 2);
        model->BuildMesh();
        const ModelMeshData& mesh = model->GetModelBuffer().GetMesh();
        EXPECT_EQ(static_cast<size_t>(mesh.VertexCount()), c.vertices) << c.name;
        // Face normals: (0,1,0) x (1,0,0) = -z and (0,0,1) x (0,1,0) = -x.
        const Vector3 shared = Normalized(Vector3(-1, 0, -1));
        // The shared normal is the sum of the two face normals, (-1, 0, -1), scaled to about
        // (-0.707, 0, -0.707).
        if (c.vertices == 4) {
            ExpectNear(mesh.Vertices[0].Normal, shared, c.name);
        } else {
            ExpectNear(mesh.Vertices[0].Normal, Vector3(0, 0, -1), c.name);
            // Indices[3] is the first corner of the second triangle. It lies at the same point as
            // vertex 0, so after a split the two normals read here differ at one position.
            ExpectNear(mesh.Vertices[mesh.Indices[3]].Normal, Vector3(-1, 0, 0), c.name);
        }
    }
}

// Two triangles in different planes touching at one point through two
// separate vertices, `a` and `b`.
float CornerNormalY(const Vector3& a, const Vector3& b)
{
    auto model = NewModel();
    // The first triangle runs from a along x and y and has the normal +z. The second runs from b
    // along z and then x, which gives +y. If the corners share, vertex 0 gets (0, 1, 1)
    // normalised, a y part of about 0.707; otherwise its y part is 0.
    const float positions[] = {a.X(), a.Y(), a.Z(), a.X() + 1, a.Y(), a.Z(), a.X(), a.Y() + 1, a.Z(),
                               b.X(), b.Y(), b.Z(), b.X(), b.Y(), b.Z() + 1, b.X() + 1, b.Y(), b.Z()};
    model->SetPositions(6, positions);
    const uint16_t indices[] = {0, 1, 2, 3, 4, 5};
    model->AddTriangles(2, indices);
    const int32_t masks[] = {1, 1};
    model->SetSmoothingGroups(2, masks);
    model->AddDefaultSubset(0, 2);
    model->BuildMesh();
    return model->GetModelBuffer().GetMesh().Vertices[0].Normal.Y();
}

// Corners share a normal when the truncated product of their coordinates is equal and they also
// lie within the tolerance. The first pair gives 0.5 and 0.500001, both truncating to 0. The
// second pair is just as near but falls on either side of 1. The third has key 0 twice but lies
// 0.0001 apart, so the tolerance must be smaller than that.
TEST(ModelMesh, CoincidentVerticesShareNormalsOnlyWithinOneHashKey)
{
    // Triangle one faces +z, triangle two faces +y; sharing gives a y part.
    EXPECT_NEAR(CornerNormalY({1, 1, 0.5f}, {1, 1, 0.500001f}), std::sqrt(0.5f), 1e-5f);
    // Closer than the tolerance, but x * z * y truncates to 0 and to 1.
    EXPECT_EQ(CornerNormalY({1, 1, 0.999999f}, {1, 1, 1.000001f}), 0.0f);
    // Same key, farther apart than the tolerance.
    EXPECT_EQ(CornerNormalY({1, 1, 0.5f}, {1, 1, 0.5001f}), 0.0f);
}

TEST(ModelMesh, CubeFacesInTheirOwnGroupsAreFlat)
{
    CBoxModel box;
    box.Initialize(kTestPlayerId, kTestPresentationId);
    const int32_t one = 1;
    box.BuildGeometry(&one, nullptr);
    const ModelMeshData& mesh = box.GetModelBuffer().GetMesh();
    // Six faces with four corners each make 24 vertices, none shared between faces.
    ASSERT_EQ(mesh.VertexCount(), 24);
    for (int32_t t = 0; t < mesh.IndexCount() / 3; ++t) {
        const Vector3& p0 = mesh.Vertices[mesh.Indices[3 * t]].Position;
        // The expected normal comes from the built triangle itself, so the check also ties the
        // winding order to the side the normal points to.
        const Vector3 face = Normalized((mesh.Vertices[mesh.Indices[3 * t + 1]].Position - p0)
                                            .Cross(mesh.Vertices[mesh.Indices[3 * t + 2]].Position - p0));
        for (int corner = 0; corner < 3; ++corner)
            ExpectNear(mesh.Vertices[mesh.Indices[3 * t + corner]].Normal, face, "corner of a flat face");
    }
}

TEST(ModelMesh, CubeInOneGroupSharesNormalsAcrossCoincidentCorners)
{
    PrimitiveMesh cube = CBoxModel::Generate(1);
    // Overwrites the generated masks so that the whole cube is one smoothing group.
    for (int32_t& mask : cube.Smoothing)
        mask = 1;
    auto model = NewModel();
    model->SetPositions(cube.VertexCount(), cube.Positions.data());
    model->AddTriangles(cube.TriangleCount(), cube.Indices.data());
    model->SetSmoothingGroups(cube.TriangleCount(), cube.Smoothing.data());
    model->AddDefaultSubset(0, cube.TriangleCount());
    model->BuildMesh();
    const ModelMeshData& mesh = model->GetModelBuffer().GetMesh();
    // Sharing a normal does not merge vertices: the 8 corners keep 3 vertices each, one for each
    // adjoining face, and still count 24.
    ASSERT_EQ(mesh.VertexCount(), 24);
    // Every corner vertex gets one normal shared with its coincident twins,
    // pointing out of the cube along a diagonal-ish direction.
    for (int32_t i = 0; i < mesh.VertexCount(); ++i) {
        for (int32_t j = 0; j < mesh.VertexCount(); ++j)
            if (mesh.Vertices[i].Position == mesh.Vertices[j].Position)
                ExpectNear(mesh.Vertices[i].Normal, mesh.Vertices[j].Normal, "coincident corners");
        const Vector3& p = mesh.Vertices[i].Position;
        const Vector3& n = mesh.Vertices[i].Normal;
        // The product is positive only when normal and position have the same sign on that axis,
        // so a normal with a zero component, such as a flat face's, fails as well.
        EXPECT_GT(n.X() * p.X(), 0.0f);
        EXPECT_GT(n.Y() * p.Y(), 0.0f);
        EXPECT_GT(n.Z() * p.Z(), 0.0f);
    }
}

TEST(ModelMesh, ShadeTypesFollowTheSubsetsAsConsecutiveRuns)
{
    auto model = NewModel();
    auto faceted = NewMaterial(1, 0);
    Detach detach{*model};
    SetFold(*model, 0);
    // The first run of one triangle shades as 1 (kind 2), the second as 0.
    model->AddDefaultSubset(5, 1);
    // Only the lengths of the runs matter. The first subset names triangle 5 of a mesh with two,
    // and this one names triangle 0, yet they take triangles 0 and 1 in the order they were added.
    model->AddSubset(faceted.get(), 0, 1);
    model->BuildMesh();
    const auto& triangles = model->GetEditMesh().EditTriangles;
    EXPECT_EQ(triangles[0].ShadeType, 1);
    EXPECT_EQ(triangles[1].ShadeType, 0);
}

// Records, for each model handed over, whether its materials are transparent.
class ModelStackRecorder : public RecordingRenderContext {
public:
    // Reads the model stack during the call, while its top still belongs to the model being handed
    // over. The cast is unchecked, so the traversal passed in must be a CTraversalStack. Passing
    // the call on to the base keeps its items list filled, which the test reads too.
    void AddRenderItems(RenderObject* object, RenderTraversal* traversal) override
    {
        if (object->GetClassCode() == CModel::kClassCode)
            transparent.push_back(static_cast<CTraversalStack*>(traversal)->modelStack.Top());
        RecordingRenderContext::AddRenderItems(object, traversal);
    }
    std::vector<bool> transparent;
};

TEST(ModelFrame, HandsItselfOverWithItsMaterialsTransparency)
{
    auto model = NewModel();
    auto material = NewMaterial(0);
    Detach detach{*model};
    model->AddChild(material.get());
    TestFrame frames(Rect{0, 0, 100, 100});
    ModelStackRecorder recorder;
    frames.frame.traversal.renderContext = &recorder;
    frames.Run(*model);
    // Only the material changes between the runs. The model has to look at its materials again for
    // each frame, not remember the first answer.
    material->SetOpacity(50);
    frames.Run(*model);
    ASSERT_EQ(recorder.transparent.size(), 2u);
    EXPECT_FALSE(recorder.transparent[0]);
    EXPECT_TRUE(recorder.transparent[1]);
    EXPECT_EQ(recorder.items.back().object, model->GetRenderObject());
}

// A unit square in the plane z = 0, made of two triangles and one default subset. The material
// attached for index 0 is what a hit on that subset should report.
class ModelPick : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = NewModel();
        material = NewMaterial(0);
        const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        model->SetPositions(4, positions);
        const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        model->AddTriangles(2, indices);
        model->AddDefaultSubset(0, 2);
        model->BuildMesh();
        model->AddChild(material.get());
    }
    void TearDown() override
    {
        model->RemoveAllChildren(false);
        // The flag outlives the test, so it is put back to keep later tests independent of it.
        SetClientModeFlag(false);
    }
    PickContext Ray(float x, float y)
    {
        PickContext pick(0, 0, true);
        // Starts 5 above the square and points straight down at it, so x and y alone decide
        // whether the ray hits.
        pick.rayOrigin = Vector3(x, y, 5);
        pick.rayDirection = Vector3(0, 0, -1);
        return pick;
    }

    std::unique_ptr<CModel> model;
    std::unique_ptr<CMaterial> material;
};

TEST_F(ModelPick, AHitRecordsTheModelAndTheSubsetsMaterial)
{
    SetClientModeFlag(true);
    // With x greater than y the point lies below the diagonal, inside the first triangle and clear
    // of the shared edge.
    PickContext pick = Ray(0.75f, 0.25f);
    EXPECT_TRUE(model->Traverse(pick));
    EXPECT_EQ(pick.hitSubset, 0);
    EXPECT_EQ(pick.hitPath, (std::vector<CAsset*>{model.get(), material.get()}));
}

TEST_F(ModelPick, MissesAndUninterestedModelsRecordNothing)
{
    SetClientModeFlag(true);
    PickContext outside = Ray(3, 3);
    EXPECT_FALSE(model->Traverse(outside));
    EXPECT_TRUE(outside.hitPath.empty());

    SetClientModeFlag(false);
    // The same ray hits in the test above. With the flag off Traverse still returns true, so a
    // caller has to ask HasHit to learn whether something was struck.
    PickContext notTested = Ray(0.75f, 0.25f);
    EXPECT_TRUE(model->Traverse(notTested)) << "walked but not tested";
    EXPECT_FALSE(notTested.HasHit());
}
} // namespace
