/*
 * Tests the vertex manager's bookkeeping without opening a GL context: converting vertices to the
 * interleaved layout, packing meshes into shared buffers and refusing unusable input. The Mesh
 * helpers build small meshes, AddMesh places them, and the records and buffers are then inspected
 * directly. Meshes that share a vertex buffer need their indices shifted by their first vertex, so
 * placement and index values are checked together.
 */
#include "Core/Render2/GLVertexManager.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// A mesh of count vertices with the given triangles.
ModelMeshData Mesh(int32_t vertexCount, std::vector<uint16_t> indices)
{
    // Fills the arrays directly and checks nothing, so that tests can build invalid meshes too.
    ModelMeshData mesh;
    mesh.Vertices.resize(static_cast<size_t>(vertexCount));
    mesh.Indices = std::move(indices);
    return mesh;
}

// One triangle over the first vertices (the first one alone for a single
// vertex).
ModelMeshData Mesh(int32_t vertexCount)
{
    // One vertex gives the indices 0, 0, 0, two give 0, 1, 1, and three or more give 0, 1, 2. The
    // indices are therefore valid at each size used here, and a mesh of 65537 vertices can be
    // refused only for its count.
    const auto last = static_cast<uint16_t>(vertexCount > 2 ? 2 : vertexCount - 1);
    return Mesh(vertexCount, {0, static_cast<uint16_t>(last > 0 ? 1 : 0), last});
}

struct ConversionCase {
    const char* name;
    ModelVertex source;
    GLVertex expected;
};

void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

// Three fields change sign: the second texture coordinate, the normal's z and the position's z. In
// the first case 0.75 becomes -0.75, the normal's 1 becomes -1 and the depth 3 becomes -3.
const ConversionCase kConversions[] = {
    {"FlipsVAndZ", {Vector3(1, 2, 3), Vector3(0, 0, 1), Vector2(0.25f, 0.75f)}, {0.25f, -0.75f, 0, 0, -1, 1, 2, -3}},
    {"NegativeZComesOutPositive",
     {Vector3(-4, 0.5f, -6), Vector3(0.6f, -0.8f, -0.5f), Vector2(-1, -2)},
     {-1, 2, 0.6f, -0.8f, 0.5f, -4, 0.5f, 6}},
};

class VertexConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(VertexConversion, IntoTheInterleavedLayout)
{
    const ConversionCase& c = GetParam();
    const GLVertex v = GLVertexBuffer::Convert(c.source);
    const float got[] = {v.s, v.t, v.nx, v.ny, v.nz, v.x, v.y, v.z};
    const float want[] = {c.expected.s,  c.expected.t, c.expected.nx, c.expected.ny,
                          c.expected.nz, c.expected.x, c.expected.y,  c.expected.z};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(got[i], want[i]) << "field " << i;
}

INSTANTIATE_TEST_SUITE_P(Table, VertexConversion, ::testing::ValuesIn(kConversions),
                         [](const auto& info) { return std::string(info.param.name); });

// Meshes added one after the other: where each lands.
struct PlacementCase {
    const char* name;
    std::vector<int32_t> vertexCounts;
    std::vector<int32_t> expectedBuffer;
    std::vector<int32_t> expectedFirstVertex;
    // 16 bits wide like the stored indices, so a shifted index must not exceed 65535.
    std::vector<uint16_t> expectedFirstIndex;  // the mesh's index 0 after offsetting
    std::vector<int32_t> expectedAllocated;    // per buffer
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

// A buffer holds 10000 vertices, or as many as the mesh has if that is more. In the third case
// 9000 does not fit into the 7000 left in buffer 0 and opens buffer 1; the next 500 follow at 9000
// there, although buffer 0 still has room. A mesh of 65536 fills a buffer completely, as its last
// vertex has index 65535.
const PlacementCase kPlacements[] = {
    {"TwoMeshesShareABuffer", {3000, 3000}, {0, 0}, {0, 3000}, {0, 3000}, {10000}},
    {"ALargeMeshGetsItsOwnBuffer", {12000, 100}, {0, 1}, {0, 0}, {0, 0}, {12000, 10000}},
    {"AMeshThatDoesNotFitStartsANewBuffer", {3000, 9000, 500}, {0, 1, 1}, {0, 0, 9000}, {0, 0, 9000}, {10000, 10000}},
    {"TheLargestAddressableMesh", {65536, 1}, {0, 1}, {0, 0}, {0, 0}, {65536, 10000}},
};

class VertexPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(VertexPlacement, InSharedBuffersWithOffsetIndices)
{
    const PlacementCase& c = GetParam();
    GLVertexManager manager(2);
    std::vector<ModelMeshData> meshes;
    // Reserving keeps the meshes from moving as more are added, so those looked up below are the
    // same objects that AddMesh was given.
    meshes.reserve(c.vertexCounts.size());
    for (const int32_t count : c.vertexCounts) {
        meshes.push_back(Mesh(count));
        ASSERT_TRUE(manager.AddMesh(meshes.back()));
    }
    for (size_t i = 0; i < meshes.size(); ++i) {
        const auto* record = manager.FindRecord(meshes[i].GetMeshId());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->vertexBuffer, c.expectedBuffer[i]) << "mesh " << i;
        EXPECT_EQ(record->firstVertex, c.expectedFirstVertex[i]) << "mesh " << i;
        // The helper's first index is 0, so the value stored here is the shift itself: 3000 for
        // the second of two meshes with 3000 vertices.
        EXPECT_EQ(manager.IndexBuffer(record->indexBuffer).Indices()[0], c.expectedFirstIndex[i]) << "mesh " << i;
    }
    ASSERT_EQ(manager.VertexBufferCount(), static_cast<int32_t>(c.expectedAllocated.size()));
    for (size_t b = 0; b < c.expectedAllocated.size(); ++b)
        EXPECT_EQ(manager.VertexBuffer(static_cast<int32_t>(b)).Allocated(), c.expectedAllocated[b]) << "buffer " << b;
}

INSTANTIATE_TEST_SUITE_P(Table, VertexPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GLVertexManager, AMeshIsConvertedOnceEvenWhenItChanges)
{
    GLVertexManager manager(1);
    ModelMeshData mesh = Mesh(3);
    mesh.Vertices[0].Position = Vector3(1, 2, 3);
    ASSERT_TRUE(manager.AddMesh(mesh));
    // The position is edited in place, without a commit, so the manager still knows the mesh and
    // AddMesh returns false. The base stays at 3 vertices and the stored z at -3, the first
    // position's depth with its sign flipped.
    mesh.Vertices[0].Position = Vector3(7, 7, 7);
    EXPECT_FALSE(manager.AddMesh(mesh));
    EXPECT_EQ(manager.VertexBase(), 3);
    EXPECT_FLOAT_EQ(manager.VertexBuffer(0).Data()[0].z, -3.0f);
}

// Indices that leave the mesh would read past the vertex array in
// glDrawElements; such meshes are never taken.
TEST(GLVertexManager, RefusesMeshesItCannotDrawSafely)
{
    // Each case breaks one rule: index 3 where 0 to 2 are valid, four indices where a multiple of
    // three is needed, and 65537 vertices where the highest 16-bit index reaches 65536.
    struct {
        const char* name;
        ModelMeshData mesh;
    } cases[] = {
        {"index past the last vertex", Mesh(3, {0, 1, 3})},
        {"not whole triangles", Mesh(3, {0, 1, 2, 0})},
        {"more vertices than 16-bit indices reach", Mesh(65537)},
    };
    for (auto& c : cases) {
        // A new manager for each case, so a buffer count of 0 shows that a refused mesh leaves
        // nothing behind.
        GLVertexManager manager(1);
        EXPECT_FALSE(manager.AddMesh(c.mesh)) << c.name;
        EXPECT_FALSE(manager.HasMesh(c.mesh)) << c.name;
        EXPECT_EQ(manager.VertexBufferCount(), 0) << c.name;
    }
}

TEST(GLVertexManager, DrawingAMeshNeverAddedRaises)
{
    GLVertexManager manager(1);
    // The mesh itself is valid, so the exception can only come from its missing record.
    const ModelMeshData mesh = Mesh(3);
    EXPECT_TRUE(RaisesQVException([&] { manager.DrawMesh(mesh, 0, 3); }, static_cast<HRESULT>(0x80043A98),
                                  u"Core\\Render2\\GLVertexManager"));
}

}  // namespace
