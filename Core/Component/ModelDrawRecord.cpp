/*
 * Copies a model's mesh identity and subsets into a flat record and looks subsets up in it.
 * Rewrite replaces the whole record and stamps it with the epoch read at its start; SubsetAt then
 * hides that the first subset is stored apart from the rest.
 */
#include "Core/Component/ModelDrawRecord.h"

#include "Core/RenderInterface/ModelMeshData.h"

namespace {

// The material comes from the map by subset index; the subset's own Material is not used.
ModelDrawRecord::Subset CopyOf(const ModelSubset& subset, int32_t index, const std::map<int32_t, CMaterial*>& materials)
{
    const auto found = materials.find(index);
    return {subset.FirstTriangle, subset.IndexCount, found == materials.end() ? nullptr : found->second};
}

}  // namespace

void ModelDrawRecord::Rewrite(const ModelMeshData& mesh, const std::vector<ModelSubset>& subsets,
                              const std::map<int32_t, CMaterial*>& materials)
{
    // Taken first: a change while this runs leaves the record stale, not
    // current.
    const uint64_t epoch = ModelDrawEpoch::Current();
    mesh_ = &mesh;
    meshId_ = mesh.GetMeshId();
    meshRevision_ = mesh.Revision();
    subsetCount_ = static_cast<int32_t>(subsets.size());
    first_ = subsets.empty() ? Subset{} : CopyOf(subsets.front(), 0, materials);
    more_.clear();
    for (size_t index = 1; index < subsets.size(); ++index)
        more_.push_back(CopyOf(subsets[index], static_cast<int32_t>(index), materials));
    epoch_ = epoch;
}

const ModelDrawRecord::Subset* ModelDrawRecord::SubsetAt(int32_t index) const noexcept
{
    if (index < 0 || index >= subsetCount_)
        return nullptr;
    // Subset 0 is held inline, so subset 3 lies at more_[2].
    return index == 0 ? &first_ : &more_[static_cast<size_t>(index) - 1];
}
