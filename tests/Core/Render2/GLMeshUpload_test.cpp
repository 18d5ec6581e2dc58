/*
 * Renders flat-coloured half squares and reads the pixels back to prove that a changed mesh
 * reaches the screen, once with client arrays and once with GL buffer objects. HalfSquare supplies
 * geometry, the fixture opens a headless surface and a vertex manager on it, and Draw sends meshes
 * through Acquire, DrawRecord and FinishPass before the surface is read. The tests then swap,
 * grow, shrink, add and release meshes between draws. The last test repeats the idea through a
 * whole presentation instead of the bare manager.
 */
#include "Core/Render2/GLExtensionProbe.h"
#include "Core/Render2/GLVertexManager.h"
#include "Platform/GL/GLContext.h"
#include "tests/support/DrawnPresentation.h"
#include "tests/support/GLTestSupport.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 64;
constexpr int32_t kHeight = 48;
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlack{0, 0, 0, 255};

// A square over the left or the right half of the surface (clip
// coordinates, drawn without any transform), after `unused` vertices that
// no triangle names.
struct HalfSquare {
    std::vector<ModelVertex> vertices;
    std::vector<uint16_t> indices;

    // The unused vertices come first and are left at their default values, and the indices are
    // shifted past them. With unused = 5 there are 9 vertices and the indices are 5, 6, 7, 5, 7,
    // 8, so an index array left over from an earlier commit would name the wrong corners.
    HalfSquare(bool left, int32_t unused = 0) : vertices(static_cast<size_t>(unused))
    {
        const float x0 = left ? -1.0f : 0.0f;
        const float x1 = left ? 0.0f : 1.0f;
        for (const auto& [x, y] : {std::pair{x0, -1.0f}, std::pair{x0, 1.0f}, std::pair{x1, 1.0f}, std::pair{x1, -1.0f}})
            vertices.push_back({Vector3(x, y, 0.0f), Vector3(0.0f, 0.0f, 1.0f), Vector2(0.0f, 0.0f)});
        for (const int corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<uint16_t>(unused + corner));
    }

    void CommitTo(ModelMeshData& mesh)
    {
        mesh.Commit(indices, vertices);
    }
};

// Drawing straight through the vertex manager on a headless surface: flat
// red, no transform, no lighting.
class MeshUpload : public ::testing::TestWithParam<bool> {
protected:
    // The parameter picks the path: true draws from buffer objects, false from client arrays. The
    // context has to be open before the entry points are fetched and before the manager asks for
    // its texture units.
    void SetUp() override
    {
        std::string failure;
        drawing_ = OpenHeadlessDrawing(kWidth, kHeight, failure);
        ASSERT_TRUE(drawing_.context) << failure;
        if (GetParam()) {
            procs_ = GLExtensionProbe::FetchBufferObjects();
            // A skip returns from SetUp here, which leaves manager_ null; TearDown checks for
            // that.
            if (!procs_.Complete())
                GTEST_SKIP() << "the driver has no buffer objects";
        }
        manager_ = std::make_unique<GLVertexManager>(drawing_.context->MaxTextureUnits(),
                                                     GetParam() ? &procs_ : nullptr);
        // Guards against a silent fallback: without this check the buffer object run could pass
        // while drawing from client arrays.
        ASSERT_EQ(manager_->UsesBufferObjects(), GetParam());
        // Both matrices are identity, so the corner positions are already clip coordinates: x from
        // -1 to 0 covers pixels 0 to 31 of the 64.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_TEXTURE_2D);
        glViewport(0, 0, kWidth, kHeight);
        glColor3f(1.0f, 0.0f, 0.0f);
    }

    // Buffer objects are deleted while the context still exists. The members then go in reverse
    // order, manager_ before procs_ and drawing_.
    void TearDown() override
    {
        if (manager_)
            manager_->ReleaseBufferObjects();
    }

    // Clears to black, draws each mesh whole and reads the surface back.
    PixelImage Draw(const std::vector<const ModelMeshData*>& meshes)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (const ModelMeshData* mesh : meshes) {
            // Acquire takes the mesh on its first draw and has to notice a later commit, since the
            // tests pass the same object again without telling the manager.
            const VertexManager::MeshRecord* record = manager_->Acquire(*mesh);
            EXPECT_NE(record, nullptr);
            if (record)
                manager_->DrawRecord(*record, 0, record->indexCount);
        }
        manager_->FinishPass();
        glFinish();
        return ReadSurface(*drawing_.gl);
    }

    static std::string Halves(const PixelImage& image, Rgba left, Rgba right)
    {
        // Each region stays 4 pixels away from the surface edge and from the middle, so rounding
        // at the square's edges cannot matter. The left one covers x 4 to 27, the right one x 36
        // to 59, both y 4 to 43.
        return CheckRegion(image, 4, 4, kWidth / 2 - 8, kHeight - 8, left) + " | " +
               CheckRegion(image, kWidth / 2 + 4, 4, kWidth / 2 - 8, kHeight - 8, right);
    }

    HeadlessDrawing drawing_;
    GLBufferObjectProcs procs_;
    std::unique_ptr<GLVertexManager> manager_;
};

// What Halves returns when neither half reports a difference: just the separator.
const std::string kBoth = " | ";

TEST_P(MeshUpload, AMeshCommittedAgainAfterItsFirstDrawIsDrawnWithItsNewVertices)
{
    // The square changes sides with each commit, so a draw from stale vertices would light the
    // wrong half.
    ModelMeshData mesh;
    HalfSquare(true).CommitTo(mesh);
    EXPECT_EQ(Halves(Draw({&mesh}), kRed, kBlack), kBoth) << "first draw";

    // As many vertices: they go where the old ones were.
    HalfSquare(false).CommitTo(mesh);
    EXPECT_EQ(Halves(Draw({&mesh}), kBlack, kRed), kBoth) << "same size";

    // More vertices than its place holds: a new place.
    HalfSquare(true, 5).CommitTo(mesh);
    EXPECT_EQ(Halves(Draw({&mesh}), kRed, kBlack), kBoth) << "grown";

    // Fewer again, in the grown place.
    HalfSquare(false).CommitTo(mesh);
    EXPECT_EQ(Halves(Draw({&mesh}), kBlack, kRed), kBoth) << "shrunk";
}

TEST_P(MeshUpload, AMeshAddedAfterOthersWereDrawnJoinsTheirBuffer)
{
    ModelMeshData left;
    HalfSquare(true).CommitTo(left);
    EXPECT_EQ(Halves(Draw({&left}), kRed, kBlack), kBoth);
    ModelMeshData right;
    HalfSquare(false).CommitTo(right);
    EXPECT_EQ(Halves(Draw({&left, &right}), kRed, kRed), kBoth);
    // The first mesh had already been drawn when the second arrived, so the shared buffer has to
    // take more vertices after its first use.
    EXPECT_EQ(manager_->VertexBufferCount(), 1);
}

TEST_P(MeshUpload, ReleasingDeletesEveryBufferObject)
{
    ModelMeshData mesh;
    HalfSquare(true).CommitTo(mesh);
    Draw({&mesh});
    // Client arrays have no buffer names to query, so that run ends after the draw.
    if (!GetParam())
        return;
    using IsBuffer = unsigned char (*)(uint32_t);
    const auto isBuffer = reinterpret_cast<IsBuffer>(GLContext::GetProcAddress("glIsBufferARB"));
    ASSERT_NE(isBuffer, nullptr);
    const VertexManager::MeshRecord* record = manager_->FindRecord(mesh.GetMeshId());
    ASSERT_NE(record, nullptr);
    // The names are kept in locals so that the same two can be queried before and after the
    // release. The draw above matters as well: GL counts a name as a buffer only once it has been
    // bound.
    const uint32_t vertices = manager_->VertexBuffer(record->vertexBuffer).BufferObject();
    const uint32_t indices = manager_->IndexBuffer(record->indexBuffer).Placement().page;
    EXPECT_TRUE(isBuffer(vertices));
    EXPECT_TRUE(isBuffer(indices));
    // TearDown releases again afterwards, so a second release has to be harmless.
    manager_->ReleaseBufferObjects();
    EXPECT_FALSE(isBuffer(vertices));
    EXPECT_FALSE(isBuffer(indices));
}

INSTANTIATE_TEST_SUITE_P(ClientArraysAndBufferObjects, MeshUpload, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "BufferObjects" : "ClientArrays"); });

// The whole render pass: a model whose mesh is committed anew shows the new
// mesh in the next frame.
TEST_F(DrawnPresentation, AModelCommittedAgainIsDrawnWithItsNewMesh)
{
    CLayer& layer = AddLayer();
    CMaterial* material = nullptr;
    CModel& square = AddSquare(layer, 0.0f, 100.0f, material);
    *material->GetDiffuse() = Color(1.0f, 0.0f, 0.0f, 1.0f);
    material->SetEmissivePower(100.0f);
    EXPECT_EQ(CheckRegion(Draw(), kInsideX, kInsideY, kInside, kInside, kRed), "");

    const ModelMeshData& drawn = square.GetModelBuffer().GetMesh();
    // The vertices are copied because drawn refers to the model's own mesh and is const. The shift
    // of 5000 along x takes the square out of view, while the vertex count and the indices stay
    // the same.
    std::vector<ModelVertex> away = drawn.Vertices;
    for (ModelVertex& vertex : away)
        vertex.Position = Vector3(vertex.Position.X() + 5000.0f, vertex.Position.Y(), vertex.Position.Z());
    square.CommitMesh(away, drawn.Indices);
    EXPECT_EQ(CheckRegion(Draw(), kInsideX, kInsideY, kInside, kInside, Rgba{0, 0, 255, 255}), "")
        << "moved out of sight";
}

}  // namespace
