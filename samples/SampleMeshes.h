#pragma once
// Triangle meshes made by code for the samples and the benchmarks.
#include "samples/SampleBuilder.h"

#include <cstdint>

// A square grid `size` units across in the xz plane with `cellsPerSide`
// cells a side (clamped so the vertices fit 16-bit indices: at most 254),
// its heights a fixed pseudo-random sequence from the seed of up to
// `roughness` units, facing up; normals from the neighbouring heights.
// A square `size` units across in the xy plane, facing the -z side, with
// texture coordinates 0 to 1 across it, v up the square (so an image's
// first row shows at the top).
MeshData SquareMesh(float size);
MeshData TerrainMesh(int32_t cellsPerSide, float size, float roughness, uint32_t seed);
