#pragma once
// The geometry a primitive model generates from its parameter at unit size,
// and the step that stores it in the model: the source record, the scale to
// 100 units, the editable mesh, one default subset and the build.
#include <cstdint>
#include <vector>

class CModel;

struct PrimitiveMesh {
    int32_t VertexCount() const noexcept { return static_cast<int32_t>(Positions.size() / 3); }
    int32_t TriangleCount() const noexcept { return static_cast<int32_t>(Indices.size() / 3); }
    void AddVertex(float x, float y, float z, float u, float v);
    void AddTriangle(int32_t a, int32_t b, int32_t c, int32_t smoothing);

    std::vector<float> Positions;
    std::vector<float> TexCoords;
    std::vector<uint16_t> Indices;
    std::vector<int32_t> Smoothing;
};

// Null parameters count as 0.
int32_t PrimitiveParameter(const int32_t* parameter) noexcept;

// The 12-byte parameter record a primitive keeps as its source: kind code,
// first and second parameter, little-endian.
std::vector<uint8_t> PrimitiveParameterRecord(int32_t kindCode, int32_t first, int32_t second);

void BuildPrimitive(CModel& model, int32_t kindCode, const int32_t* first, const int32_t* second,
                    PrimitiveMesh mesh);
