/*
 * Applies each change in a table to a fresh Scene and checks that the model's description still
 * agrees with its buffer and subset map. Describe goes through DescribeModel and DescribeSubset,
 * Originals reads the buffer and the mapped material directly, and both fill a Described so that
 * one comparison covers everything. The two are compared before and after the change, and the
 * description must also have moved.
 */
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/Material.h"
#include "Core/Component/MaterialAdapter.h"
#include "Core/Component/Model.h"
#include "Core/Component/ModelAdapter.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/MakeComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// A model hands the render pass a copy of what it draws, kept beside it.
// Every way a script, a builder or the tree changes the mesh, the subsets or
// their materials must show in the next description, exactly as the model's
// originals say.
namespace {

// What the render pass reads of a model and of its first subset.
struct Described {
    const ModelMeshData* mesh = nullptr;
    int32_t meshId = 0;
    uint32_t meshRevision = 0;
    int32_t vertexCount = 0;
    int32_t subsetCount = 0;
    bool firstSubsetDrawn = false;
    int32_t firstTriangle = 0;
    int32_t indexCount = 0;
    Color diffuse;

    bool operator==(const Described& other) const
    {
        return mesh == other.mesh && meshId == other.meshId && meshRevision == other.meshRevision &&
               vertexCount == other.vertexCount && subsetCount == other.subsetCount &&
               firstSubsetDrawn == other.firstSubsetDrawn && firstTriangle == other.firstTriangle &&
               indexCount == other.indexCount && diffuse == other.diffuse;
    }
};

std::ostream& operator<<(std::ostream& out, const Described& d)
{
    return out << "mesh " << d.meshId << " rev " << d.meshRevision << " vertices " << d.vertexCount << " subsets "
               << d.subsetCount << " first " << d.firstSubsetDrawn << " " << d.firstTriangle << "+" << d.indexCount
               << " diffuse " << d.diffuse.GetR() << "," << d.diffuse.GetG() << "," << d.diffuse.GetB();
}

Described Describe(const CModel& model)
{
    Described d;
    ModelRecord record;
    EXPECT_TRUE(model.DescribeModel(record));
    d.mesh = record.mesh;
    d.meshId = record.meshId;
    d.meshRevision = record.meshRevision;
    // A missing mesh gives -1, which no real vertex count equals, so it cannot pass for an empty
    // mesh.
    d.vertexCount = record.mesh ? record.mesh->VertexCount() : -1;
    d.subsetCount = record.subsetCount;
    SubsetRecord subset;
    MaterialRecord material;
    d.firstSubsetDrawn = model.DescribeSubset(0, subset, material);
    // An undrawn subset leaves range and colour at their defaults. Originals does the same, so two
    // undrawn subsets compare equal whatever the records hold.
    if (d.firstSubsetDrawn) {
        d.firstTriangle = subset.firstTriangle;
        d.indexCount = subset.indexCount;
        d.diffuse = material.diffuse;
    }
    return d;
}

// The same, read from the model's buffer and subset map themselves.
Described Originals(CModel& model)
{
    Described d;
    const CModelBuffer& buffer = model.GetModelBuffer();
    d.mesh = &buffer.GetMesh();
    d.meshId = buffer.GetMesh().GetMeshId();
    d.meshRevision = buffer.GetMesh().Revision();
    d.vertexCount = buffer.GetMesh().VertexCount();
    d.subsetCount = static_cast<int32_t>(buffer.GetSubsets().size());
    // The material comes from the subset map, not from the subset's own Material, because
    // SetMeshEntry can map another one or null. Null counts as not drawn even while the buffer
    // still has the subset.
    CMaterial* material = model.FindMeshEntry(0);
    d.firstSubsetDrawn = material && !buffer.GetSubsets().empty();
    if (d.firstSubsetDrawn) {
        d.firstTriangle = buffer.GetSubsets()[0].FirstTriangle;
        d.indexCount = buffer.GetSubsets()[0].IndexCount;
        d.diffuse = *material->GetDiffuse();
    }
    return d;
}

// Three floats make one vertex, so these arrays go with counts of 3 and 4. The square's six
// indices split it along the diagonal from vertex 0 to vertex 2.
const float kTriangle[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
const float kSquare[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
const uint16_t kOneTriangle[] = {0, 1, 2};
const uint16_t kTwoTriangles[] = {0, 1, 2, 0, 2, 3};

// Two committed models that differ in vertex count, index count and colour, so that copying or
// swapping between them shows in the description.
struct Scene {
    std::unique_ptr<CModel> model = MakeComponent<CModel>(kTypeModel);
    std::unique_ptr<CModel> other = MakeComponent<CModel>(kTypeModel);
    std::unique_ptr<CMaterial> red = MakeComponent<CMaterial>(kTypeMaterial);
    std::unique_ptr<CMaterial> blue = MakeComponent<CMaterial>(kTypeMaterial);
    // Attached to neither model.
    std::unique_ptr<CMaterial> green = MakeComponent<CMaterial>(kTypeMaterial);
    std::unique_ptr<CModelAdapter> adapter;

    Scene()
    {
        CComponentAdapter* made = nullptr;
        CComponentFactory::Instance().CreateAdapter(model.get(), &made);
        adapter.reset(dynamic_cast<CModelAdapter*>(made));
        red->SetDiffuseRGBA(1, 0, 0, 1);
        blue->SetDiffuseRGBA(0, 0, 1, 1);
        green->SetDiffuseRGBA(0, 1, 0, 1);
        // Positions go first because SetPositions drops triangles added earlier. Commit then
        // brings the edited mesh into the buffer.
        model->SetPositions(3, kTriangle);
        model->AddTriangles(1, kOneTriangle);
        model->AddSubset(red.get(), 0, 1);
        model->Commit();
        other->SetPositions(4, kSquare);
        other->AddTriangles(2, kTwoTriangles);
        other->AddSubset(blue.get(), 0, 2);
        other->Commit();
    }

    ~Scene()
    {
        // Members are destroyed after this body in reverse order, materials before models. Without
        // the detaching, the models would still have freed materials as children.
        model->RemoveAllChildren(false);
        other->RemoveAllChildren(false);
    }
};

struct ChangeCase {
    const char* name;
    std::function<void(Scene&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class ModelDrawRecordChange : public ::testing::TestWithParam<ChangeCase> {};

// Each row must alter a value that Described compares, or the test's last check fails. The final
// row writes through the pointer GetDiffuse returns, so no setter runs that could announce the new
// colour.
const ChangeCase kChanges[] = {
    {"a script builds and commits a new mesh",
     [](Scene& s) {
         s.adapter->SetPositions(4, kSquare);
         s.adapter->AddTriangles(2, kTwoTriangles);
         s.adapter->Commit();
     }},
    {"a script commits vertex and index arrays",
     [](Scene& s) {
         std::vector<ModelVertex> vertices(4);
         s.adapter->CommitMesh(vertices, {0, 1, 2, 0, 2, 3});
     }},
    {"the mesh a script holds is committed anew",
     [](Scene& s) {
         std::vector<uint16_t> indices{0, 1, 2, 2, 1, 0};
         std::vector<ModelVertex> vertices(5);
         // Commit on the mesh takes indices before vertices, the reverse of CommitMesh.
         s.adapter->GetMesh().Commit(indices, vertices);
     }},
    {"a script adds a subset", [](Scene& s) {
         CMaterialAdapter green(s.green.get());
         s.adapter->AddSubset(&green, 0, 1);
     }},
    {"a material for the first subset is attached",
     [](Scene& s) {
         s.model->RemoveChild(s.red.get());
         s.model->AddChild(s.green.get());
     }},
    {"the first subset's material is detached", [](Scene& s) { s.model->RemoveChild(s.red.get()); }},
    {"another material is mapped to the first subset", [](Scene& s) { s.model->SetMeshEntry(0, s.blue.get()); }},
    {"no material is mapped to the first subset", [](Scene& s) { s.model->SetMeshEntry(0, nullptr); }},
    {"the model is copied from another", [](Scene& s) { s.model->CopyFrom(s.other.get()); }},
    {"the model swaps geometry with another", [](Scene& s) { s.model->SwapGeometry(*s.other); }},
    {"the model that shares its buffer commits a mesh",
     [](Scene& s) {
         // The change goes in through the other model. After CopyFrom both use one buffer, so its
         // six vertices must replace the three that this scene's model described before.
         s.other->CopyFrom(s.model.get());
         std::vector<ModelVertex> vertices(6);
         s.other->CommitMesh(vertices, {0, 1, 2, 3, 4, 5});
     }},
    {"a script sets the material's colour",
     [](Scene& s) {
         CMaterialAdapter red(s.red.get());
         red.SetDiffuse(Color(1, 1, 0, 1));
     }},
    {"a track writes the colour in place", [](Scene& s) { *s.red->GetDiffuse() = Color(0, 0.5f, 0, 1); }},
};

TEST_P(ModelDrawRecordChange, ShowsInTheNextDescription)
{
    Scene scene;
    const Described before = Describe(*scene.model);
    // Stops here if the two readings already disagree, since a later mismatch could then not be
    // blamed on the change.
    ASSERT_EQ(before, Originals(*scene.model));
    GetParam().change(scene);
    const Described after = Describe(*scene.model);
    EXPECT_EQ(after, Originals(*scene.model));
    // Guards the table itself: a row that changed nothing would pass the comparison above without
    // testing anything.
    EXPECT_FALSE(after == before) << "the change changed nothing drawn";
}

INSTANTIATE_TEST_SUITE_P(Table, ModelDrawRecordChange, ::testing::ValuesIn(kChanges));

}  // namespace
