#pragma once
// Builds the canonical form of a running presentation, or of one subtree of
// it: a component object per library asset met, an object state and a link
// per instance filed under the time context of its time parent, and a
// library item per shared data buffer, encoded through its interpreter.
#include "Core/TransM/CFBase.h"
#include "Core/TransM/ExportContext.h"
#include "Core/Utility/Guid.h"
#include "Core/VirtualAssets/VAssetMediator.h"

#include <map>
#include <memory>
#include <vector>

class CAsset;
class MementoDiffState;
class TagConverter;
class VAsset;

class PresentationExport {
public:
    PresentationExport(const ExportContext& context, const TagConverter& tags, bool isPresentation, int32_t flag);
    PresentationExport(const PresentationExport&) = delete;
    PresentationExport& operator=(const PresentationExport&) = delete;

    // The whole document; rootId null exports from the root scene.
    std::unique_ptr<CFBase> Build(const Guid* rootId);

private:
    struct ComponentEntry {
        std::unique_ptr<CFBase> node;
        VAsset* asset = nullptr;
    };
    struct ContextEntry {
        std::unique_ptr<CFBase> node;
        std::vector<std::unique_ptr<CFBase>> states;
        std::vector<std::unique_ptr<CFBase>> links;
    };

    void Walk(VAsset* instance);
    void WalkRootScene(VAsset& instance);
    void WalkInstance(VAsset& instance);
    ContextEntry& ContextOf(VAsset& owner);
    void MakeComponentObject(VAsset& asset);
    void MakeLibraryItem(CAsset& component, const Guid& bufferId);
    // The difference's attributes that the file can hold, and its parameters.
    void CopyState(const MementoDiffState& state, CFBase& node) const;

    void FillComponentList(CFBase& list);
    void AddWalkedComponent(CFBase& parent, VAsset& asset, std::map<Guid, bool, GuidLess>& written);
    void AddLibraryComponent(CFBase& parent, VAsset& asset);
    void FillTimeContexts(CFBase& list);
    void FillLibrary(CFBase& library);
    void SetDocumentAttributes(CFBase& document, const Guid* rootId);

    const ExportContext& context_;
    const TagConverter& tags_;
    bool isPresentation_;
    int32_t flag_;
    std::map<Guid, ComponentEntry, GuidLess> components_;
    std::map<Guid, std::unique_ptr<CFBase>, GuidLess> libraryItems_;
    std::map<Guid, ContextEntry, GuidLess> contexts_;
    // The order in which the walk first met each entry: the file's order.
    // Ids read from an id-table file are new on every load, so an order by
    // id would make the bytes of a re-export differ each time.
    std::vector<Guid> componentOrder_;
    std::vector<Guid> libraryItemOrder_;
    std::vector<Guid> contextOrder_;
};
