/*
 * Collects the flat arrays of a generated shape and loads them into a model. A generator adds
 * unit-size vertices and triangles, then BuildPrimitive records the parameters, scales the
 * positions and passes the arrays on.
 */
#include "Core/Component/PrimitiveMesh.h"

#include "Core/Component/Model.h"

namespace {
constexpr float kPrimitiveScale = 100.0f;

void PutLittleEndian(std::vector<uint8_t>& bytes, int32_t value)
{
    // Unsigned, so negative values split into bytes by plain shifts; 258 gives 2, 1, 0, 0.
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(bits >> shift));
}
} // namespace

void PrimitiveMesh::AddVertex(float x, float y, float z, float u, float v)
{
    Positions.insert(Positions.end(), {x, y, z});
    TexCoords.insert(TexCoords.end(), {u, v});
}

void PrimitiveMesh::AddTriangle(int32_t a, int32_t b, int32_t c, int32_t smoothing)
{
    // Corners must lie in 0..65535, as the cast keeps only the low 16 bits.
    for (int32_t corner : {a, b, c})
        Indices.push_back(static_cast<uint16_t>(corner));
    Smoothing.push_back(smoothing);
}

int32_t PrimitiveParameter(const int32_t* parameter) noexcept { return parameter ? *parameter : 0; }

std::vector<uint8_t> PrimitiveParameterRecord(int32_t kindCode, int32_t first, int32_t second)
{
    std::vector<uint8_t> record;
    PutLittleEndian(record, kindCode);
    PutLittleEndian(record, first);
    PutLittleEndian(record, second);
    return record;
}

// Takes the mesh by value, so scaling it in place leaves a caller's copy alone.
void BuildPrimitive(CModel& model, int32_t kindCode, const int32_t* first, const int32_t* second,
                    PrimitiveMesh mesh)
{
    // Records the parameters as passed, before any generator's clamp, with null stored as 0; the
    // record is always 12 bytes.
    const std::vector<uint8_t> record =
        PrimitiveParameterRecord(kindCode, PrimitiveParameter(first), PrimitiveParameter(second));
    model.SetSource(kindCode, static_cast<int32_t>(record.size()), record.data());
    for (float& coordinate : mesh.Positions)
        coordinate *= kPrimitiveScale;
    const int32_t vertices = mesh.VertexCount();
    const int32_t triangles = mesh.TriangleCount();
    model.SetPositions(vertices, mesh.Positions.data());
    model.AddTriangles(triangles, mesh.Indices.data());
    model.SetTexCoords(vertices, mesh.TexCoords.data());
    model.SetSmoothingGroups(triangles, mesh.Smoothing.data());
    // One subset covers the whole shape, from triangle 0.
    model.AddDefaultSubset(0, triangles);
    model.BuildMesh();
}
