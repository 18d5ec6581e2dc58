/*
 * Tests the generated plane, sphere, cone, cylinder and box at two levels. The static Generate
 * functions return raw meshes, checked for counts, index range, winding and texture coordinates.
 * The component factory then builds whole models from a kind and two parameters, and these are
 * checked for their source record, size, normals and vertex count. Generate limits the parameter
 * it uses, while a model's record keeps the number as passed. Raw shapes are one unit across and
 * built models a hundred.
 */
#include "Core/Component/BoxModel.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/ConeModel.h"
#include "Core/Component/CylinderModel.h"
#include "Core/Component/Material.h"
#include "Core/Component/PlaneModel.h"
#include "Core/Component/PrimitiveModels.h"
#include "Core/Component/SphereModel.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "tests/support/MakeComponent.h"
#include "tests/support/RaisesQVException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace {
constexpr HRESULT kComponentFailure = MakeHResult(0x800455F0u);

using Generator = std::function<PrimitiveMesh(int32_t)>;

// One call of a generator and the exact mesh size it must give; the parameter may be outside the
// range the shape accepts.
struct CountCase {
    const char* shape;
    Generator generate;
    int32_t parameter;
    int32_t vertices;
    int32_t triangles;
};

TEST(PrimitiveModels, GenerateTheirVertexAndTriangleCounts)
{
    // With n the value after limiting, a plane has 2(n+1)² vertices and 4n² triangles, a sphere
    // 12n²+2 and 20n², a cone n+3 and 2n, a cylinder n+4 and 2n, a box 6(n+1)² and 12n². For
    // example, a box of 2 gives 6 * 9 = 54 and 12 * 4 = 48. Rows that repeat the counts of a
    // neighbour show the limits: a sphere stops at 57, a box at 73, and a cylinder of 5 is built
    // as 4.
    const CountCase cases[] = {
        {"plane", CPlaneModel::Generate, -5, 8, 4},
        {"plane", CPlaneModel::Generate, 0, 8, 4},
        {"plane", CPlaneModel::Generate, 1, 8, 4},
        {"plane", CPlaneModel::Generate, 2, 18, 16},
        // 181 vertices a side is the most 16-bit indices address.
        {"plane", CPlaneModel::Generate, 180, 65522, 129600},
        {"plane", CPlaneModel::Generate, 181, 65522, 129600},
        {"plane", CPlaneModel::Generate, 254, 65522, 129600},
        {"sphere", CSphereModel::Generate, 0, 14, 20},
        {"sphere", CSphereModel::Generate, 1, 14, 20},
        {"sphere", CSphereModel::Generate, 2, 50, 80},
        {"sphere", CSphereModel::Generate, 57, 38990, 64980},
        {"sphere", CSphereModel::Generate, 100, 38990, 64980},
        {"cone", CConeModel::Generate, 1, 5, 4},
        {"cone", CConeModel::Generate, 10, 13, 20},
        {"cone", CConeModel::Generate, 40000, 32770, 65534},
        {"cylinder", CCylinderModel::Generate, 0, 8, 8},
        {"cylinder", CCylinderModel::Generate, 5, 8, 8},
        {"cylinder", CCylinderModel::Generate, 16, 20, 32},
        {"cylinder", CCylinderModel::Generate, 20000, 16386, 32764},
        {"box", CBoxModel::Generate, -3, 24, 12},
        {"box", CBoxModel::Generate, 0, 24, 12},
        {"box", CBoxModel::Generate, 2, 54, 48},
        {"box", CBoxModel::Generate, 73, 32856, 63948},
        {"box", CBoxModel::Generate, 100, 32856, 63948},
    };
    for (const CountCase& c : cases) {
        const PrimitiveMesh mesh = c.generate(c.parameter);
        EXPECT_EQ(mesh.VertexCount(), c.vertices) << c.shape << " " << c.parameter;
        EXPECT_EQ(mesh.TriangleCount(), c.triangles) << c.shape << " " << c.parameter;
        // Positions hold three floats a vertex and texture coordinates two, so the sizes stand in
        // the ratio 3 to 2. Smoothing has one entry per triangle, not per vertex.
        EXPECT_EQ(mesh.TexCoords.size(), mesh.Positions.size() / 3 * 2) << c.shape;
        EXPECT_EQ(mesh.Smoothing.size(), static_cast<size_t>(mesh.TriangleCount())) << c.shape;
        // An index equal to the vertex count would already read past the end, hence the strict
        // comparison.
        uint16_t largest = 0;
        for (uint16_t index : mesh.Indices)
            largest = std::max(largest, index);
        EXPECT_LT(largest, mesh.VertexCount()) << c.shape << " " << c.parameter;
    }
}

using Point = std::tuple<long, long, long>;

// Identifies a corner by where it is, not by its index, so copies of a point made for seams or
// separate faces count as one. Rounding to a ten-thousandth hides float noise: 0.5 becomes 5000.
Point Key(const PrimitiveMesh& mesh, uint16_t index)
{
    const float* p = &mesh.Positions[3 * static_cast<size_t>(index)];
    return {std::lround(p[0] * 1e4), std::lround(p[1] * 1e4), std::lround(p[2] * 1e4)};
}

// Every edge, by position, is used once in each direction, and the signed
// volume is positive: a closed surface wound counter-clockwise seen from
// outside (the cross product of the edges points out).
void ExpectClosedAndOutward(const PrimitiveMesh& mesh, const char* shape)
{
    // Counts directed edges. Two neighbours wound the same way run along their shared edge in
    // opposite directions, so each key must have a reversed twin with the same count.
    std::map<std::pair<Point, Point>, int> edges;
    double volume = 0;
    for (int32_t t = 0; t < mesh.TriangleCount(); ++t) {
        const uint16_t* corner = &mesh.Indices[3 * static_cast<size_t>(t)];
        for (int e = 0; e < 3; ++e)
            ++edges[{Key(mesh, corner[e]), Key(mesh, corner[(e + 1) % 3])}];
        const float* a = &mesh.Positions[3 * static_cast<size_t>(corner[0])];
        const float* b = &mesh.Positions[3 * static_cast<size_t>(corner[1])];
        const float* c = &mesh.Positions[3 * static_cast<size_t>(corner[2])];
        // Adds a · (b × c), six times the signed volume of the tetrahedron from the origin to this
        // triangle. Only the sign of the sum matters, so it is not divided by six.
        volume += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                  a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    for (const auto& [edge, count] : edges) {
        auto reverse = edges.find({edge.second, edge.first});
        // A fatal failure here leaves only this helper; the calling test goes on with its next
        // shape.
        ASSERT_TRUE(reverse != edges.end()) << shape << ": an edge without its twin";
        EXPECT_EQ(reverse->second, count) << shape;
    }
    EXPECT_GT(volume, 0.0) << shape;
}

TEST(PrimitiveModels, ClosedShapesAreWoundOutward)
{
    // The sizes mix the smallest shapes with odd and even ones, since seams and limits fall
    // differently on them.
    for (int32_t s : {1, 2, 3, 7})
        ExpectClosedAndOutward(CSphereModel::Generate(s), "sphere");
    for (int32_t a : {1, 3, 4})
        ExpectClosedAndOutward(CBoxModel::Generate(a), "box");
    for (int32_t a : {3, 16})
        ExpectClosedAndOutward(CConeModel::Generate(a), "cone");
    for (int32_t n : {6, 33})
        ExpectClosedAndOutward(CCylinderModel::Generate(n), "cylinder");
}

TEST(PrimitiveModels, SpherePointsLieOnTheSphereWithTheirTextureBands)
{
    for (int32_t s : {1, 4, 57}) {
        const PrimitiveMesh mesh = CSphereModel::Generate(s);
        for (int32_t i = 0; i < mesh.VertexCount(); ++i) {
            const float* p = &mesh.Positions[3 * static_cast<size_t>(i)];
            // Raw spheres have a radius of 0.5, before the model build enlarges them.
            EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 0.5f, 1e-5f) << s << " " << i;
            const float u = mesh.TexCoords[2 * static_cast<size_t>(i)];
            const float v = mesh.TexCoords[2 * static_cast<size_t>(i) + 1];
            // The u coordinate runs a little outside 0 to 1 on both sides, so only v is held to
            // the unit range.
            EXPECT_GE(u, -0.2001f);
            EXPECT_LE(u, 1.1001f);
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
        // The poles are the last two vertices, north then south. The north pole is at y = 0.5 with
        // texture point (0.5, 0), and the final v in the array is the south pole's 1.
        const int32_t north = mesh.VertexCount() - 2;
        EXPECT_EQ(mesh.Positions[3 * static_cast<size_t>(north) + 1], 0.5f);
        EXPECT_EQ(mesh.TexCoords[2 * static_cast<size_t>(north)], 0.5f);
        EXPECT_EQ(mesh.TexCoords[2 * static_cast<size_t>(north) + 1], 0.0f);
        EXPECT_EQ(mesh.TexCoords.back(), 1.0f);
    }
}

// The caller owns the model. The result code is checked with EXPECT because GoogleTest's ASSERT
// macros cannot be used in a function that returns a value; after a failure the pointer may be
// null.
std::unique_ptr<CModel> Build(int32_t kind, int32_t first, int32_t second = 0)
{
    CModel* made = nullptr;
    EXPECT_EQ(CComponentFactory::Instance().CreatePrimitiveModel(kTestPlayerId, kTestPresentationId, &made, kind,
                                                                 first, second),
              S_OK);
    return std::unique_ptr<CModel>(made);
}

// Reads four bytes, lowest first; the caller must leave four from the offset on. The top byte is
// made unsigned before the shift so that it cannot overflow an int: F9 FF FF FF gives 0xFFFFFFF9,
// which is -7.
int32_t ReadWord(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                static_cast<uint32_t>(bytes[at + 3]) << 24);
}

TEST(PrimitiveFactory, BuildsByKindAndKeepsTheParametersAsPassed)
{
    const std::pair<int32_t, int32_t> kinds[] = {
        {1, 0x20000004}, {2, 0x20000001}, {3, 0x20000020}, {4, 0x20000010}, {5, 0x20000002}};
    for (const auto& [kind, code] : kinds) {
        // The 100 is more than a sphere or box will use, and -7 tests the sign; both must still
        // come back unchanged from the record.
        auto model = Build(kind, 100, -7);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->GetTypeCode(), static_cast<uint32_t>(kTypeModel));
        const ModelSource& source = model->GetModelBuffer().GetSourceRecord();
        EXPECT_EQ(source.KindCode, code);
        // Three words of four bytes: the kind code, then the first and the second parameter.
        ASSERT_EQ(source.Size(), 12);
        EXPECT_EQ(ReadWord(source.Data, 0), code);
        EXPECT_EQ(ReadWord(source.Data, 4), 100);
        EXPECT_EQ(ReadWord(source.Data, 8), -7);
        EXPECT_EQ(PrimitiveKindOfCode(code), kind);
        ASSERT_EQ(model->GetModelBuffer().GetSubsets().size(), 1u);
        EXPECT_TRUE(model->GetModelBuffer().GetSubsets()[0].UsesDefaultMaterial);
    }
    // A code that belongs to no primitive gives 0, which is not a valid kind.
    EXPECT_EQ(PrimitiveKindOfCode(0x20000040), 0);
    EXPECT_EQ(PrimitiveKindOfCode(0x10000001), 0);
}

TEST(PrimitiveFactory, RefusesOtherKinds)
{
    // The valid kinds are 1 to 5, so 0 and 6 are the nearest values outside. The output pointer
    // must stay null when the call raises.
    for (int32_t kind : {0, 6, -1}) {
        CModel* made = nullptr;
        EXPECT_TRUE(RaisesQVException(
            [&] { CComponentFactory::Instance().CreatePrimitiveModel(kTestPlayerId, kTestPresentationId, &made, kind, 1, 0); },
            kComponentFailure, u"Core\\Component\\ComponentFactory"));
        EXPECT_EQ(made, nullptr);
    }
}

TEST(PrimitiveFactory, ShapesAreAHundredUnitsAcross)
{
    // Round shapes reach their full width only where a ring point falls on
    // an axis; their heights are exact.
    const std::pair<int32_t, Vector3> extents[] = {
        {1, {100, 100, 0}}, {2, {0, 100, 0}}, {3, {0, 100, 0}}, {4, {0, 100, 0}}, {5, {100, 100, 100}}};
    for (const auto& [kind, size] : extents) {
        auto model = Build(kind, 12);
        Vector3 min, max;
        model->GetBounds(&min, &max);
        const Vector3 extent = max - min;
        for (int axis = 0; axis < 3; ++axis) {
            // A zero means "not checked" for the round shapes, but for the plane it is a real
            // expectation: no thickness in z.
            if (size.Component(axis) == 0 && kind != 1)
                continue;
            EXPECT_NEAR(extent.Component(axis), size.Component(axis), 0.01f) << kind << " axis " << axis;
        }
    }
    auto cylinder = Build(4, 8);
    Vector3 min, max;
    cylinder->GetBounds(&min, &max);
    EXPECT_NEAR(max.X() - min.X(), 100.0f, 0.01f) << "four segments put ring points on the axes";
}

// The committed normal of every corner of the triangles `pick` selects.
void ExpectCornerNormals(const CModel& model, const std::function<bool(int32_t)>& pick, const Vector3& normal,
                         const char* what)
{
    // Reads the mesh stored in the model, not the generator's output, because the normals tested
    // are those of the finished build.
    const ModelMeshData& mesh = model.GetModelBuffer().GetMesh();
    for (int32_t t = 0; t < mesh.IndexCount() / 3; ++t) {
        if (!pick(t))
            continue;
        for (int corner = 0; corner < 3; ++corner) {
            const Vector3& n = mesh.Vertices[mesh.Indices[3 * static_cast<size_t>(t) + corner]].Normal;
            EXPECT_NEAR(n.X(), normal.X(), 1e-5f) << what << " triangle " << t;
            EXPECT_NEAR(n.Y(), normal.Y(), 1e-5f) << what << " triangle " << t;
            EXPECT_NEAR(n.Z(), normal.Z(), 1e-5f) << what << " triangle " << t;
        }
    }
}

TEST(PrimitiveFactory, CapsAndSidesShadeFlatWhereTheirGroupsSaySo)
{
    // Three segments a side make 4 * 9 = 36 triangles, the first 18 facing -z and the other 18
    // facing +z.
    auto plane = Build(1, 3);
    ExpectCornerNormals(*plane, [](int32_t t) { return t < 18; }, {0, 0, -1}, "plane front");
    ExpectCornerNormals(*plane, [](int32_t t) { return t >= 18; }, {0, 0, 1}, "plane back");
    auto cone = Build(3, 12);
    // Side and base triangles alternate, with the base ones at odd positions.
    ExpectCornerNormals(*cone, [](int32_t t) { return t % 2 == 1; }, {0, -1, 0}, "cone base");
    auto cylinder = Build(4, 24);
    // Triangles come in groups of four per segment; the second of each group belongs to the top
    // cap and the fourth to the bottom.
    ExpectCornerNormals(*cylinder, [](int32_t t) { return t % 4 == 1; }, {0, 1, 0}, "cylinder top");
    ExpectCornerNormals(*cylinder, [](int32_t t) { return t % 4 == 3; }, {0, -1, 0}, "cylinder bottom");
}

TEST(PrimitiveFactory, TheSphereIsSmoothAcrossItsSeam)
{
    auto sphere = Build(2, 6);
    const ModelMeshData& mesh = sphere->GetModelBuffer().GetMesh();
    EXPECT_EQ(mesh.VertexCount(), 12 * 36 + 2) << "nothing is split";
    // The seam strip's inner points belong to no triangle; every corner of
    // a triangle points outward, seam copies included.
    for (uint16_t index : mesh.Indices) {
        const ModelVertex& vertex = mesh.Vertices[index];
        Vector3 outward = vertex.Position;
        outward.Normalize();
        // A dot product above 0.99 allows about 8 degrees between the normal and the radius,
        // enough for a coarse sphere but not for flat faces.
        EXPECT_GT(vertex.Normal.Dot(outward), 0.99f);
    }
}

TEST(PrimitiveFactory, TheAttachedMaterialDoesNotSteerTheBuild)
{
    std::unique_ptr<CModel> sphere(NewPrimitiveModel(2));
    sphere->Initialize(kTestPlayerId, kTestPresentationId);
    auto faceted = MakeComponent<CMaterial>(kTypeMaterial);
    faceted->SetShadeType(0);
    // Attached before the build so that it could have an effect: had its shade type been used,
    // corners would be split and the count would exceed 12 * 9 + 2 = 110.
    sphere->AddChild(faceted.get());
    const int32_t parameter = 3;
    sphere->BuildGeometry(&parameter, nullptr);
    EXPECT_EQ(sphere->GetModelBuffer().GetMesh().VertexCount(), 12 * 9 + 2);
    EXPECT_EQ(sphere->FindMeshEntry(0), faceted.get());
    // The material is destroyed before the sphere, being declared later, so it is detached first
    // and the sphere never holds a dead child.
    sphere->RemoveAllChildren(false);
}

TEST(PrimitiveFactory, TheLargestPlaneStaysAddressable)
{
    // 254 is cut to 180 segments, or 2 * 181² = 65522 vertices. One more segment would need 2 *
    // 182² = 66248, more than the 65536 that 16-bit indices can tell apart.
    auto plane = Build(1, 254);
    const ModelMeshData& mesh = plane->GetModelBuffer().GetMesh();
    EXPECT_EQ(mesh.VertexCount(), 65522);
    uint16_t largest = 0;
    for (uint16_t index : mesh.Indices)
        largest = std::max(largest, index);
    // The last vertex is in use, so the highest index is 65522 - 1 and has not wrapped round.
    EXPECT_EQ(largest, 65521);
}
} // namespace
