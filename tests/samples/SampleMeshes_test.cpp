/*
 * Checks the arrays TerrainMesh returns: that their sizes fit together for any requested grid,
 * that normals are unit length and point up, and that heights depend on the seed. Positions and
 * normals are flat lists of three floats per vertex, so the loops step by 3.
 */
#include "samples/SampleMeshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(TerrainMeshTest, GridsOfEverySizeAddUpAndStayWithinSixteenBitIndices)
{
    struct Case {
        int32_t cells;
        int32_t expectedSide;
    };
    // Asked-for cells, clamped to 1..254: vertices a side.
    const Case cases[] = {{-3, 2}, {0, 2}, {1, 2}, {7, 8}, {254, 255}, {400, 255}};
    // Asking for 7 cells gives 8 vertices a side, 64 in all, and 2 * 7 * 7 = 98 triangles. At the
    // upper clamp 255 * 255 = 65025 vertices, which a 16-bit index can still address.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        const MeshData mesh = TerrainMesh(c.cells, 100.0f, 5.0f, 1);
        const int32_t vertices = c.expectedSide * c.expectedSide;
        const int32_t cells = c.expectedSide - 1;
        ASSERT_EQ(mesh.VertexCount(), vertices);
        ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
        ASSERT_EQ(mesh.texCoords.size(), size_t(vertices) * 2u);
        ASSERT_EQ(mesh.TriangleCount(), 2 * cells * cells);
        for (const uint16_t index : mesh.indices)
            ASSERT_LT(index, vertices);
        for (size_t v = 0; v < mesh.normals.size(); v += 3) {
            const float length = std::hypot(mesh.normals[v], mesh.normals[v + 1], mesh.normals[v + 2]);
            ASSERT_NEAR(length, 1.0f, 1e-4f);
            ASSERT_GT(mesh.normals[v + 1], 0.0f) << "faces up";
        }
        // The grid spans the size, centred on the origin.
        EXPECT_FLOAT_EQ(mesh.positions.front(), -50.0f);
        // Three from the end is the x of the last vertex, the corner opposite the first.
        EXPECT_FLOAT_EQ(mesh.positions[mesh.positions.size() - 3], 50.0f);
    }
}

TEST(TerrainMeshTest, HeightsStayWithinTheRoughnessAndFollowTheSeed)
{
    const MeshData first = TerrainMesh(16, 100.0f, 8.0f, 3);
    const MeshData again = TerrainMesh(16, 100.0f, 8.0f, 3);
    const MeshData other = TerrainMesh(16, 100.0f, 8.0f, 4);
    EXPECT_EQ(first.positions, again.positions);
    EXPECT_NE(first.positions, other.positions);
    float lowest = first.positions[1];
    float highest = lowest;
    // Starts at 1 because y, the height, is the second of each three values.
    for (size_t v = 1; v < first.positions.size(); v += 3) {
        lowest = std::min(lowest, first.positions[v]);
        highest = std::max(highest, first.positions[v]);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 8.0f);
    // The spread must exceed half the roughness of 8, so a nearly flat terrain that passed both
    // bounds would still fail.
    EXPECT_GT(highest - lowest, 4.0f) << "rough, not flat";
}

} // namespace
