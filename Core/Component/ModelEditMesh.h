#pragma once
// The editable form of a model's mesh and the build that turns it into
// shaded geometry: coincident vertices, face normals, vertex splits where
// shading must not be shared, and vertex normals.
#include "Core/Component/ModelGeometry.h"

#include <cstdint>
#include <vector>

struct TriangleRef {
    int32_t Triangle = 0;
    int32_t Variant = 0;
    // 2 when the triangle's ShadeType is not 0, else 1.
    int32_t Kind = 1;
};

struct EditVertex {
    ModelVertex Vertex;
    std::vector<TriangleRef> TriangleRefs;
    std::vector<int32_t> Coincident;
};

struct EditTriangle {
    int32_t V0 = 0;
    int32_t V1 = 0;
    int32_t V2 = 0;
    int32_t Smoothing = 0;
    int32_t ShadeType = 1;
    Vector3 FaceNormal;
};

// A run of consecutive triangles drawn with one shade type.
struct ShadeRun {
    int32_t TriangleCount = 0;
    int32_t ShadeType = 1;
};

class ModelEditMesh {
public:
    void Clear();
    // Works out the normals; the runs give the triangles their shade types
    // from the first triangle on.
    void Build(const std::vector<ShadeRun>& runs);
    // The committed form: one vertex per edit vertex and the low 16 bits of
    // every corner.
    std::vector<ModelVertex> CommittedVertices() const;
    std::vector<uint16_t> CommittedIndices() const;

    std::vector<EditVertex> EditVertices;
    std::vector<EditTriangle> EditTriangles;

private:
    bool HasVertex(int32_t index) const noexcept;
    const Vector3& PositionOf(int32_t index) const;
    void FindCoincidentVertices();
    void ComputeFaceNormals();
    void ApplyShadeTypes(const std::vector<ShadeRun>& runs);
    void LinkCorners();
    void SplitVertices();
    void ComputeVertexNormals();
};
