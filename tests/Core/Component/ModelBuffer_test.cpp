/*
 * Tests the ray and box intersection functions on their own, then the model buffer that picking
 * runs on. The buffer tests cover copying of meshes and source data, the materials of subsets, and
 * IntersectRay, which tests the triangles that subsets name and records a hit in a PickContext.
 * That context can be carried from one buffer to the next, so the nearest hit over several models
 * survives. Most ray tests share one square, whose two triangles meet on the diagonal x = y.
 */
#include "Core/Component/ModelBuffer.h"
#include "Core/Component/ModelIntersection.h"
#include "Core/Component/PickContext.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

namespace {
constexpr HRESULT kComponentFailure = MakeHResult(0x800455F0u);
constexpr const char16_t* kSource = u"Core\\Component\\ModelBuffer";

// The triangle (0,0,0) (1,0,0) (0,1,0) faces +z for a ray travelling -z.
const Vector3 kP0(0, 0, 0);
const Vector3 kP1(1, 0, 0);
const Vector3 kP2(0, 1, 0);

struct TriangleCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    bool twoSided;
    bool hit;
};

// A hit must lie strictly inside: points on an edge or a corner are misses. The last case is
// two-sided, so the facing cannot be what refuses it; the triangle at z = 0 simply lies behind a
// ray that leaves z = 5 upwards.
TEST(IntersectTriangle, FrontBackEdgeAndBehindCases)
{
    const TriangleCase cases[] = {
        {"front face from above", {0.25f, 0.25f, 5}, {0, 0, -1}, false, true},
        {"back face one-sided", {0.25f, 0.25f, -5}, {0, 0, 1}, false, false},
        {"back face two-sided", {0.25f, 0.25f, -5}, {0, 0, 1}, true, true},
        {"edge-on", {0.25f, 0.25f, 0}, {1, 0, 0}, true, false},
        {"outside the triangle", {0.75f, 0.75f, 5}, {0, 0, -1}, false, false},
        {"on the shared edge x + y = 1", {0.5f, 0.5f, 5}, {0, 0, -1}, false, false},
        {"on a corner", {0, 0, 5}, {0, 0, -1}, false, false},
        {"first vertex behind the origin", {0.25f, 0.25f, 5}, {0, 0, 1}, true, false},
    };
    for (const TriangleCase& c : cases) {
        Vector3 hit;
        EXPECT_EQ(IntersectTriangle(c.twoSided, c.origin, c.direction, kP0, kP1, kP2, hit), c.hit) << c.name;
    }
}

// X is the weight of kP1, Y the weight of kP2 and Z the distance along the ray. The point (0.25,
// 0.5, 0) is kP0 + 0.25 * (kP1 - kP0) + 0.5 * (kP2 - kP0), and unequal weights would show a swap.
TEST(IntersectTriangle, HitHoldsBarycentricsAndDistance)
{
    Vector3 hit;
    ASSERT_TRUE(IntersectTriangle(false, {0.25f, 0.5f, 4}, {0, 0, -1}, kP0, kP1, kP2, hit));
    EXPECT_NEAR(hit.X(), 0.25f, 1e-6f);
    EXPECT_NEAR(hit.Y(), 0.5f, 1e-6f);
    EXPECT_NEAR(hit.Z(), 4.0f, 1e-6f);
}

struct LineBoxCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    bool passes;
};

// The line extends both ways from the origin, so a box behind it still passes: the diagonal case
// starts at (2, 2, 2), points away from the box and is accepted. A zero direction is refused even
// from inside.
TEST(IntersectLineBox, WholeLineAgainstTheFaces)
{
    const BoundingBox box(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    const LineBoxCase cases[] = {
        {"through along z", {0, 0, 5}, {0, 0, -1}, true},
        {"box only behind the origin", {0, 0, 5}, {0, 0, 1}, true},
        {"along x", {5, 0.5f, 0.5f}, {-1, 0, 0}, true},
        {"diagonal through a corner", {2, 2, 2}, {1, 1, 1}, true},
        {"misses beside", {3, 0, 5}, {0, 0, -1}, false},
        {"zero direction inside", {0, 0, 0}, {0, 0, 0}, false},
    };
    for (const LineBoxCase& c : cases)
        EXPECT_EQ(IntersectLineBox(c.origin, c.direction, box), c.passes) << c.name;
    EXPECT_FALSE(IntersectLineBox({0, 0, 5}, {0, 0, -1}, BoundingBox())) << "empty box";
}

// A unit square in z = 0 made of two triangles, both facing +z.
void SetSquare(CModelBuffer& buffer, float z = 0)
{
    ModelVertex vertices[4];
    vertices[0].Position = {0, 0, z};
    vertices[1].Position = {1, 0, z};
    vertices[2].Position = {1, 1, z};
    vertices[3].Position = {0, 1, z};
    // The first triangle covers x > y and the second y > x, so a ray's x and y choose which one it
    // can strike.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    buffer.SetMesh(6, indices, 4, vertices);
}

TEST(ModelBuffer, ANewBufferHoldsNothingButItsDefaults)
{
    CModelBuffer buffer;
    EXPECT_EQ(buffer.GetType(), 1);
    EXPECT_TRUE(buffer.GetSubsets().empty());
    EXPECT_EQ(buffer.GetMesh().VertexCount(), 0);
    EXPECT_EQ(buffer.GetSourceRecord().KindCode, 0x10000001);
    EXPECT_EQ(buffer.GetSourceRecord().Size(), 0);
    CModelBuffer other;
    Guid a, b;
    buffer.GetGuid(a);
    other.GetGuid(b);
    EXPECT_NE(a, b);
    EXPECT_NE(buffer.GetMesh().GetMeshId(), other.GetMesh().GetMeshId());
}

TEST(ModelBuffer, SetMeshCopiesAndKeepsTheMeshId)
{
    CModelBuffer buffer;
    const int32_t id = buffer.GetMesh().GetMeshId();
    ModelVertex vertex;
    vertex.Position = {1, 2, 3};
    uint16_t indices[3] = {0, 0, 0};
    buffer.SetMesh(3, indices, 1, &vertex);
    // Changing the caller's arrays after the call shows that the buffer kept its own copies.
    indices[0] = 9;
    vertex.Position = {0, 0, 0};
    EXPECT_EQ(buffer.GetMesh().GetMeshId(), id);
    EXPECT_EQ(buffer.GetMesh().Indices[0], 0);
    EXPECT_EQ(buffer.GetMesh().Vertices[0].Position, Vector3(1, 2, 3));
    ModelMeshData copy;
    const int32_t copyId = copy.GetMeshId();
    // Assignment takes over the contents but not the identity: the target keeps the id it was
    // created with.
    copy = buffer.GetMesh();
    EXPECT_EQ(copy.GetMeshId(), copyId);
    EXPECT_EQ(copy.VertexCount(), 1);
}

TEST(ModelBuffer, SubsetsUseTheDefaultMaterialUnlessGivenOne)
{
    CModelBuffer buffer;
    buffer.AddSubset(nullptr, 0, 5);
    CMaterial other;
    buffer.AddSubset(&other, 5, 1);
    ASSERT_EQ(buffer.GetSubsets().size(), 2u);
    EXPECT_EQ(buffer.GetSubsets()[0].IndexCount, 15);
    EXPECT_EQ(buffer.GetSubsets()[0].Material, &buffer.GetDefaultMaterial());
    EXPECT_TRUE(buffer.GetSubsets()[0].UsesDefaultMaterial);
    EXPECT_FALSE(buffer.GetSubsets()[1].UsesDefaultMaterial);

    buffer.SetSubsetMaterial(0, &other);
    EXPECT_EQ(buffer.GetSubsets()[0].Material, &other);
    // The flag records how the subset was added, so replacing the material later leaves it set.
    EXPECT_TRUE(buffer.GetSubsets()[0].UsesDefaultMaterial);
    // With two subsets the valid indices are 0 and 1; others are ignored without an error.
    buffer.SetSubsetMaterial(2, nullptr);
    buffer.SetSubsetMaterial(-1, nullptr);
    EXPECT_EQ(buffer.GetSubsets()[1].Material, &other);
}

TEST(ModelBuffer, SourceIsCopiedInAndOut)
{
    CModelBuffer buffer;
    const uint8_t bytes[3] = {1, 2, 3};
    buffer.SetSource(0x20000001, 3, bytes);
    int32_t kind = 0, size = 0;
    std::unique_ptr<uint8_t[]> data;
    buffer.GetSource(&kind, &size, &data);
    EXPECT_EQ(kind, 0x20000001);
    ASSERT_EQ(size, 3);
    EXPECT_EQ(data[2], 3);
    EXPECT_NE(data.get(), buffer.GetSourceRecord().Data.data());

    buffer.SetSource(0x10000001, 0, nullptr);
    // An empty source also clears the pointer left from the earlier call, so the caller does not
    // keep the old three bytes beside a size of 0.
    buffer.GetSource(&kind, &size, &data);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(data, nullptr);
}

TEST(ModelBuffer, GetSourceRefusesMissingOutputsInOrder)
{
    CModelBuffer buffer;
    int32_t kind = 0, size = 0;
    std::unique_ptr<uint8_t[]> data;
    // The outputs are checked in the order kind, size, data, and the first missing one decides
    // which line the exception carries.
    const std::pair<int32_t, std::function<void()>> cases[] = {
        {205, [&] { buffer.GetSource(nullptr, nullptr, nullptr); }},
        {206, [&] { buffer.GetSource(&kind, nullptr, nullptr); }},
        {207, [&] { buffer.GetSource(&kind, &size, nullptr); }},
    };
    for (const auto& [line, action] : cases) {
        try {
            action();
            ADD_FAILURE() << "line " << line << " raised nothing";
        } catch (const CQVExceptionClass& error) {
            EXPECT_EQ(error.GetCode(), kComponentFailure);
            EXPECT_EQ(error.GetLine(), line);
        }
    }
    // A missing size is refused even when the data output after it is given.
    EXPECT_TRUE(RaisesQVException([&] { buffer.GetSource(&kind, nullptr, &data); }, kComponentFailure, kSource));
}

// The ray would strike the second triangle, but triangles count only through a subset.
TEST(ModelBufferRay, NoSubsetsMeansNoHit)
{
    CModelBuffer buffer;
    SetSquare(buffer);
    PickContext pick(0, 0, false);
    EXPECT_FALSE(buffer.IntersectRay(pick, {0.25f, 0.5f, 5}, {0, 0, -1}));
    EXPECT_FALSE(pick.HasHit());
}

TEST(ModelBufferRay, RecordsTheNearestHitAndItsSubset)
{
    CModelBuffer buffer;
    SetSquare(buffer);
    buffer.AddSubset(nullptr, 0, 1);
    buffer.AddSubset(nullptr, 1, 1);
    PickContext pick(0, 0, false);
    ASSERT_TRUE(buffer.IntersectRay(pick, {0.25f, 0.5f, 5}, {0, 0, -1}));
    EXPECT_EQ(pick.hitSubset, 1);
    // The expected value is the sum of the squares of the two weights and the distance. The ray
    // meets the second triangle with weights 0.25 and 0.25 at distance 5, which gives 0.0625 +
    // 0.0625 + 25 = 25.125.
    EXPECT_NEAR(pick.hitDistance, 0.25f * 0.25f + 0.25f * 0.25f + 25.0f, 1e-4f);

    // A farther buffer does not improve the hit; a nearer one does.
    CModelBuffer farther;
    SetSquare(farther, -1);
    farther.AddSubset(nullptr, 0, 2);
    // At z = -1 the distance is 6 and the value 36.125, above the recorded 25.125, so the call
    // returns false and leaves the pick alone. At z = 2 it is 3 and 9.125, which replaces the hit.
    EXPECT_FALSE(farther.IntersectRay(pick, {0.25f, 0.5f, 5}, {0, 0, -1}));
    EXPECT_EQ(pick.hitSubset, 1);
    CModelBuffer nearer;
    SetSquare(nearer, 2);
    nearer.AddSubset(nullptr, 0, 2);
    EXPECT_TRUE(nearer.IntersectRay(pick, {0.25f, 0.5f, 5}, {0, 0, -1}));
    EXPECT_EQ(pick.hitSubset, 0);
}

// Both subsets hold the same triangles and give equal values, so a later hit has to be strictly
// nearer to replace an earlier one.
TEST(ModelBufferRay, TiesKeepTheEarlierSubset)
{
    CModelBuffer buffer;
    SetSquare(buffer);
    buffer.AddSubset(nullptr, 0, 2);
    buffer.AddSubset(nullptr, 0, 2);
    PickContext pick(0, 0, false);
    ASSERT_TRUE(buffer.IntersectRay(pick, {0.75f, 0.25f, 5}, {0, 0, -1}));
    EXPECT_EQ(pick.hitSubset, 0);
}

// The point (0.5, 0.5) lies on the diagonal, an edge of both triangles, and neither counts its
// edges as inside.
TEST(ModelBufferRay, ARayThroughTheSharedEdgeHitsNeither)
{
    CModelBuffer buffer;
    SetSquare(buffer);
    buffer.AddSubset(nullptr, 0, 2);
    PickContext pick(0, 0, false);
    EXPECT_FALSE(buffer.IntersectRay(pick, {0.5f, 0.5f, 5}, {0, 0, -1}));
}

TEST(ModelBufferRay, RunsPastTheIndicesOrVerticesAreClipped)
{
    CModelBuffer buffer;
    ModelVertex vertices[3];
    vertices[1].Position = {1, 0, 0};
    vertices[2].Position = {0, 1, 0};
    const uint16_t indices[6] = {0, 1, 2, 0, 1, 7};
    // Six indices make two triangles, but with three vertices only the first can be tested: the
    // second names vertex 7.
    buffer.SetMesh(6, indices, 3, vertices);
    buffer.AddSubset(nullptr, 1, 1000);       // a corner past the vertices
    // Three times this first triangle is 6000000000, more than 32 bits can hold.
    buffer.AddSubset(nullptr, 2000000000, 5); // far past the indices
    // This run covers triangles -3 and -2, both before the first index.
    buffer.AddSubset(nullptr, -3, 2);
    PickContext pick(0, 0, true);
    EXPECT_FALSE(buffer.IntersectRay(pick, {0.25f, 0.25f, 5}, {0, 0, -1}));
    // The run is cut to what exists rather than refused whole: triangle 0 is still tested and hit,
    // and the subset reported is the fourth added.
    buffer.AddSubset(nullptr, 0, 1000);
    EXPECT_TRUE(buffer.IntersectRay(pick, {0.25f, 0.25f, 5}, {0, 0, -1}));
    EXPECT_EQ(pick.hitSubset, 3);
}
} // namespace
