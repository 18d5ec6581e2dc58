/*
 * Tests SampleBuilder against real presentations made by a CPresentationManager in a quiet
 * environment. One test feeds AddMesh inconsistent meshes and checks that it throws before
 * anything is attached to the layer. The other builds every sample in the catalog and walks its
 * library to check that no two buffers share a data id.
 */
#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/Layer.h"
#include "Core/Component/Model.h"
#include "Core/Library/Library.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/VirtualAssets/VAsset.h"
#include "samples/SampleBuilder.h"
#include "samples/SampleCatalog.h"
#include "tests/support/QuietEnvironment.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A square of two triangles facing -z.
MeshData Square()
{
    MeshData mesh;
    // Four corners going round from the lower left. The triangles 0-1-2 and 0-2-3 share the
    // diagonal, and their winding agrees with the -z normals.
    mesh.positions = {-50, -50, 0, -50, 50, 0, 50, 50, 0, 50, -50, 0};
    mesh.normals = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    mesh.texCoords = {0, 1, 0, 0, 1, 0, 1, 1};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

// Children are kept in groups by type, so the total is a sum over the types the parent reports.
int32_t CountChildren(CAsset& parent)
{
    int32_t count = 0;
    for (int32_t n = 0; n < parent.GetChildTypeCount(); ++n)
        count += parent.GetChildCount(parent.GetChildTypeAt(n));
    return count;
}

class SampleBuilderTest : public ::testing::Test {
protected:
    void SetUp() override { manager_.SetOwner(3, &environment_); }
    void TearDown() override { manager_.DestroyAll(); }

    // The manager keeps the presentation, so the reference holds until TearDown calls DestroyAll.
    CPresentation& NewPresentation() { return *manager_.FindPresentation(manager_.CreatePresentation()); }

    QuietPresentationEnvironment environment_;
    CPresentationManager manager_;
};

TEST_F(SampleBuilderTest, AMeshThatDoesNotAddUpIsRefusedAndAttachesNothing)
{
    struct Case {
        const char* name;
        void (*spoil)(MeshData&);
    };
    // Each case breaks one rule of the four-vertex square. Clearing the positions also clears the
    // normals and coordinates, so their counts still agree and only the emptiness is wrong. Index
    // 4 is one past the last vertex, 3. Nine normal values cover three vertices, as do six texture
    // coordinates.
    const Case cases[] = {
        {"no positions", [](MeshData& m) { m.positions.clear(); m.normals.clear(); m.texCoords.clear(); }},
        {"no triangles", [](MeshData& m) { m.indices.clear(); }},
        {"an index past the last vertex", [](MeshData& m) { m.indices[4] = 4; }},
        {"fewer normals than positions", [](MeshData& m) { m.normals.resize(9); }},
        {"fewer texture coordinates than vertices", [](MeshData& m) { m.texCoords.resize(6); }},
    };
    SampleBuilder builder(NewPresentation());
    builder.SetUpPresentation(u"Meshes", 64, 48, Color(0.0f, 0.0f, 0.0f, 1.0f));
    // All cases share this layer, so anything a refused mesh left behind would also upset the
    // later counts.
    CLayer& layer = builder.NewLayer(u"Layer", LayerPlacement{});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData mesh = Square();
        c.spoil(mesh);
        EXPECT_THROW(builder.AddMesh(layer, u"Bad", mesh, Color(1, 0, 0, 1), Vector3(0, 0, 0)), CQVExceptionClass);
        EXPECT_EQ(CountChildren(layer), 0);
    }
    CModel& good = builder.AddMesh(layer, u"Good", Square(), Color(1, 0, 0, 1), Vector3(0, 0, 0));
    EXPECT_EQ(CountChildren(layer), 1);
    // The square's 12 position values make 4 vertices, and its 6 indices make 2 triangles.
    EXPECT_EQ(good.GetEditMesh().EditVertices.size(), 4u);
    EXPECT_EQ(good.GetEditMesh().EditTriangles.size(), 2u);
    EXPECT_NE(good.FindMeshEntry(0), nullptr) << "the material draws the subset";
    builder.Stage(layer);
}

// The library keeps one decoded item per data id: two buffers under one id
// would make two models draw one mesh.
TEST_F(SampleBuilderTest, EveryBufferOfEverySampleHasItsOwnDataId)
{
    for (const SampleEntry& entry : SampleCatalog()) {
        SCOPED_TRACE(entry.fileName);
        CPresentation& presentation = NewPresentation();
        SampleBuilder builder(presentation);
        entry.build(builder);
        std::set<Guid, GuidLess> ids;
        int32_t buffers = 0;
        CLibrary& library = *presentation.GetLibrary();
        for (VAsset* asset : library.AssetsInIdOrder()) {
            // Assets with a null data id are skipped; counted, they would all fall together in the
            // set and look like duplicates.
            const Guid& dataId = library.FindItem(asset->GetId())->dataId;
            if (dataId.IsNull())
                continue;
            ++buffers;
            ids.insert(dataId);
        }
        // Without this a sample with no buffers would pass the next check with 0 equal to 0.
        EXPECT_GT(buffers, 0);
        EXPECT_EQ(ids.size(), size_t(buffers));
    }
}

} // namespace
