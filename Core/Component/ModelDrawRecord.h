#pragma once
// What the render pass reads of a model, copied into the model itself: its
// mesh with the mesh's id and revision, and each subset's triangles with the
// material mapped to it. The originals lie in the shared buffer, its mesh,
// its subset list and the model's map of subset materials, each in a heap
// block of its own; the copy lies in one or two lines beside the model's
// render part. It is rewritten when ModelDrawEpoch has moved on since.
#include "Core/Component/ModelGeometry.h"
#include "Core/RenderInterface/ModelDrawEpoch.h"

#include <cstdint>
#include <map>
#include <vector>

class CMaterial;
class ModelMeshData;

class ModelDrawRecord {
public:
    struct Subset {
        int32_t firstTriangle = 0;
        int32_t indexCount = 0;
        // Null when no material is mapped to the subset's index.
        CMaterial* material = nullptr;
    };

    bool IsCurrent() const noexcept { return epoch_ == ModelDrawEpoch::Current(); }
    void Rewrite(const ModelMeshData& mesh, const std::vector<ModelSubset>& subsets,
                 const std::map<int32_t, CMaterial*>& materials);

    const ModelMeshData* Mesh() const noexcept { return mesh_; }
    int32_t MeshId() const noexcept { return meshId_; }
    uint32_t MeshRevision() const noexcept { return meshRevision_; }
    int32_t SubsetCount() const noexcept { return subsetCount_; }
    // Null outside the subsets.
    const Subset* SubsetAt(int32_t index) const noexcept;
    // Asks for the lines of the subsets after the first (inlined, as every
    // hint-only function: see Core/Utility/Prefetch.h).
    [[gnu::always_inline]] void PrefetchMoreSubsets() const noexcept
    {
        if (!more_.empty())
            __builtin_prefetch(more_.data());
    }

private:
    uint64_t epoch_ = 0;
    const ModelMeshData* mesh_ = nullptr;
    int32_t meshId_ = 0;
    uint32_t meshRevision_ = 0;
    int32_t subsetCount_ = 0;
    // Most models have one subset: it needs no block of its own.
    Subset first_;
    std::vector<Subset> more_;
};
