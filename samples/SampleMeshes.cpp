/*
 * Builds indexed triangle meshes in memory: a flat square from fixed corner tables, and a terrain
 * grid whose heights come from a seeded generator. The terrain is made in three passes: all
 * heights first, then positions, normals and texture coordinates, then indices. The heights have
 * to be complete before the second pass, because each normal reads the vertices on both sides of
 * its own.
 */
#include "samples/SampleMeshes.h"

#include <algorithm>
#include <cmath>

namespace {
// 255 x 255 vertices is the largest square grid below 65536.
constexpr int32_t kMostCells = 254;
} // namespace

MeshData SquareMesh(float size)
{
    const float h = size / 2.0f;
    MeshData mesh;
    mesh.positions = {-h, -h, 0, -h, h, 0, h, h, 0, h, -h, 0};
    mesh.normals = {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
    mesh.texCoords = {0, 0, 0, 1, 1, 1, 1, 0};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    return mesh;
}

MeshData TerrainMesh(int32_t cellsPerSide, float size, float roughness, uint32_t seed)
{
    // Zero or a negative count becomes one cell, which also keeps the step's divisor above zero.
    // At 254 cells there are 255 * 255 = 65025 vertices, so the last index, 65024, fits in 16
    // bits.
    const int32_t cells = std::clamp(cellsPerSide, 1, kMostCells);
    const int32_t side = cells + 1;
    const float step = size / static_cast<float>(cells);
    // The added 1 makes seed 0 start from state 1; xorshift would stay at zero if it started
    // there.
    uint32_t state = seed * 2654435761u + 1u;
    std::vector<float> heights(static_cast<size_t>(side) * static_cast<size_t>(side));
    for (float& height : heights) {
        // xorshift32: the same mesh on every run.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        height = roughness * static_cast<float>(state & 0xFFFFu) / 65535.0f;
    }
    // A neighbour outside the grid reads the nearest edge vertex instead, so the normals need no
    // special case at the border.
    const auto heightAt = [&](int32_t i, int32_t j) {
        return heights[static_cast<size_t>(std::clamp(j, 0, cells)) * static_cast<size_t>(side) +
                       static_cast<size_t>(std::clamp(i, 0, cells))];
    };

    MeshData mesh;
    const size_t vertices = static_cast<size_t>(side) * static_cast<size_t>(side);
    mesh.positions.reserve(vertices * 3u);
    mesh.normals.reserve(vertices * 3u);
    mesh.texCoords.reserve(vertices * 2u);
    for (int32_t j = 0; j < side; ++j) {
        for (int32_t i = 0; i < side; ++i) {
            const float x = static_cast<float>(i) * step - size * 0.5f;
            const float z = static_cast<float>(j) * step - size * 0.5f;
            mesh.positions.insert(mesh.positions.end(), {x, heightAt(i, j), z});
            const float dx = (heightAt(i + 1, j) - heightAt(i - 1, j)) / (2.0f * step);
            const float dz = (heightAt(i, j + 1) - heightAt(i, j - 1)) / (2.0f * step);
            // The normal is (-dx, 1, -dz) scaled to length one. The 1 keeps the divisor at 1 or
            // more: slopes 0.75 and 0 give length 1.25 and the normal (-0.6, 0.8, 0).
            const float length = std::sqrt(dx * dx + 1.0f + dz * dz);
            mesh.normals.insert(mesh.normals.end(), {-dx / length, 1.0f / length, -dz / length});
            mesh.texCoords.insert(mesh.texCoords.end(), {static_cast<float>(i) / static_cast<float>(cells),
                                                         static_cast<float>(j) / static_cast<float>(cells)});
        }
    }
    mesh.indices.reserve(static_cast<size_t>(cells) * static_cast<size_t>(cells) * 6u);
    for (int32_t j = 0; j < cells; ++j) {
        for (int32_t i = 0; i < cells; ++i) {
            // Vertices are numbered row by row. With 2 cells a side (side = 3), cell i = 1, j = 1
            // has corner 4, right 5, below 7 and across 8, giving triangles 4, 7, 8 and 4, 8, 5.
            const auto corner = static_cast<uint16_t>(j * side + i);
            const auto right = static_cast<uint16_t>(corner + 1);
            const auto below = static_cast<uint16_t>(corner + side);
            const auto across = static_cast<uint16_t>(below + 1);
            mesh.indices.insert(mesh.indices.end(), {corner, below, across, corner, across, right});
        }
    }
    return mesh;
}
