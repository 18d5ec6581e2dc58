#pragma once
// The geometry records of a model beside its committed mesh: a run of
// triangles drawn with one material, and what the geometry was made from.
#include "Core/RenderInterface/ModelMeshData.h"

#include <cstdint>
#include <vector>

class CMaterial;

// What a model's geometry was made from.
enum ModelKindCode : int32_t {
    kModelKindMesh = 0x10000001,
    kModelKindSphere = 0x20000001,
    kModelKindBox = 0x20000002,
    kModelKindPlane = 0x20000004,
    kModelKindCylinder = 0x20000010,
    kModelKindCone = 0x20000020,
};

struct ModelSubset {
    CMaterial* Material = nullptr;
    int32_t FirstTriangle = 0;
    int32_t IndexCount = 0;
    bool UsesDefaultMaterial = false;
};

struct ModelSource {
    int32_t Size() const noexcept { return static_cast<int32_t>(Data.size()); }

    int32_t KindCode = kModelKindMesh;
    std::vector<uint8_t> Data;
};
