// The presentation's state changes as a whole: building the run-time
// instances of a load, returning to the loaded state, and teardown.
#include "Common/Code/QVExceptionClass.h"
#include "Core/Component/ComponentFailure.h"
#include "Core/Component/Scene.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Utility/BroadcastRegistry.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/Prefetch.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/AttributeTableRegistry.h"
#include "Core/VirtualAssets/VAsset.h"

#include <map>
#include <memory>
#include <unordered_map>

namespace {
constexpr const char16_t* kPresentationStateSource = u"Core\\Component\\Presentation";

using Remap = std::unordered_map<Guid, Guid, GuidHash>;

const Guid& Remapped(const Remap& remap, const Guid& id)
{
    const auto found = remap.find(id);
    return found == remap.end() ? id : found->second;
}

// How far ahead of the link being made the loop asks for the child's table
// slot, then for the child itself and its places in the parents' child
// sets, then for its data object: a long list's look-ups land all over a
// large table and the heap, and so overlap instead of waiting one after
// another.
constexpr size_t kSlotLookahead = 16;
constexpr size_t kAssetLookahead = 8;
constexpr size_t kDataLookahead = 4;

void PrefetchLinkChild(const VAssetMediator& mediator, const TimeContextRecord& context, size_t at)
{
    const std::vector<ObjectLinkRecord>& links = context.links;
    if (at + kSlotLookahead < links.size())
        mediator.PrefetchAsset(links[at + kSlotLookahead].childId);
    if (at + kAssetLookahead < links.size()) {
        const ObjectLinkRecord& link = links[at + kAssetLookahead];
        if (VAsset* child = mediator.FindAsset(link.childId)) {
            PrefetchObject(child);
            mediator.PrefetchLink(context.contextId, link.parentId, *child);
        }
    }
    if (at + kDataLookahead < links.size()) {
        if (VAsset* child = mediator.FindAsset(links[at + kDataLookahead].childId))
            PrefetchLines<2>(child->GetPublishable());
    }
}

// Links in a run this long to one parent make room for their children
// first; shorter runs leave it to the lists' own growth.
constexpr size_t kReservedRun = 64;

// Room below the parent of the links from `at` on for the run of them
// that share it (a list's siblings come one after another); the run's end.
size_t ReserveForRun(VAssetMediator& mediator, const Remap& remap, const std::vector<ObjectLinkRecord>& links,
                     size_t at)
{
    const Guid& parent = links[at].parentId;
    size_t end = at + 1;
    while (end < links.size() && links[end].parentId == parent)
        ++end;
    if (end - at >= kReservedRun)
        mediator.ReserveChildren(Remapped(remap, parent), end - at);
    return end;
}

// Inactive without unlinking: the tree is about to be dropped as a whole.
void ClearActiveFlags(VAsset* asset)
{
    asset->GetTimeAspect().StoreFlag(false);
    asset->GetAssetNode().StoreFlag(false);
    for (int32_t i = 0; i < asset->GetAssetChildCount(); ++i)
        ClearActiveFlags(asset->GetAssetChild(i));
}

// The attribute table of each type met, made once: a table holds nothing
// of its own, and a load meets the same few types again and again.
class AttributeTables {
public:
    AttributeTable& Of(uint32_t typeCode)
    {
        std::unique_ptr<AttributeTable>& table = tables_[typeCode];
        if (!table)
            table.reset(AttributeTableRegistry::Create(typeCode, nullptr));
        if (!table)
            ThrowQVException(kPresentationStateSource, 1464, E_FAIL);
        return *table;
    }

private:
    std::map<uint32_t, std::unique_ptr<AttributeTable>> tables_;
};

// Writes the snapshot's values and parameters into the asset's data object.
void ApplySnapshot(VAsset& asset, AttributeTable& table, const MementoDiffState& snapshot)
{
    Publishable* data = asset.GetPublishable();
    snapshot.ForEachValue(
        [&](int32_t id, const DataValueRef& value) { SetAttributeValue(table, data, id, value); });
    snapshot.ForEachParameter(
        [&](const WideString& name, const CBVSParam& parameter) { data->AddParameter(name, parameter); });
}
} // namespace

Guid* CPresentation::MergeState(Guid* out, const TimeContextMap& contexts, const Guid& documentId)
{
    Pause();
    Remap remap;
    const Guid root = RootGuid();
    size_t objects = 0;
    for (const auto& entry : contexts)
        objects += entry.second.objects.size();
    mediator_.ReserveAssets(objects);
    AttributeTables tables;
    for (const auto& [key, context] : contexts) {
        mediator_.AddTimeLink(context.contextId, context.timeOwnerId);
        // The ids a few objects on are looked up early, as the links' are.
        auto ahead = context.objects.begin();
        for (size_t step = 0; step < kSlotLookahead && ahead != context.objects.end(); ++step)
            ++ahead;
        for (const ObjectStateRecord& object : context.objects) {
            if (ahead != context.objects.end()) {
                mediator_.PrefetchAsset(ahead->objectId);
                ahead->snapshot.PrefetchValues();
                ++ahead;
            }
            const bool isRoot = object.objectId == root;
            // A second root would only be dropped: the first one stays.
            if (isRoot && mediator_.FindAsset(root))
                continue;
            Guid newId = object.objectId;
            if (!isRoot && mediator_.FindAsset(object.objectId)) {
                newId.Generate();
                remap.emplace(object.objectId, newId);
            }
            // The asset clones the data it is made from: the library's
            // object itself, or a new one of the type.
            std::unique_ptr<Publishable> fresh;
            const Publishable* data = nullptr;
            if (VAsset* source = library_.FindAsset(object.sourceId))
                data = source->GetPublishable();
            if (!data) {
                fresh.reset(PublishableFactory::Instance().CreatePublishable(object.typeCode));
                data = fresh.get();
            }
            std::unique_ptr<VAsset> asset(PublishableFactory::Instance().CreateVirtualAsset(object.typeCode, *data));
            if (!asset)
                ThrowQVException(kPresentationStateSource, 1464, E_FAIL);
            ApplySnapshot(*asset, tables.Of(object.typeCode), object.snapshot);
            asset->SetMediator(&mediator_);
            asset->SetSourceId(object.sourceId);
            if (isRoot) {
                asset->ReplaceComponent(rootScene_, true);
                asset->GetTimeAspect().SetStart(context.start);
                asset->GetTimeAspect().SetDuration(context.duration);
                asset->BindComponent();
            }
            asset->SetId(newId);
            asset->ApplyTimeSettings();
            mediator_.AddAsset(asset.release());
        }
    }
    for (const auto& [key, context] : contexts) {
        if (context.links.size() >= kReservedRun)
            mediator_.ReserveTimeChildren(context.contextId, context.links.size());
        size_t runEnd = 0;
        for (size_t at = 0; at < context.links.size(); ++at) {
            PrefetchLinkChild(mediator_, context, at);
            const ObjectLinkRecord& link = context.links[at];
            if (at == runEnd)
                runEnd = ReserveForRun(mediator_, remap, context.links, at);
            const Guid child = link.childId;
            Guid parent = link.parentId;
            Guid contextId = context.contextId;
            if (parent != child && child != documentId)
                parent = Remapped(remap, parent);
            if (child != documentId && remap.count(contextId) != 0) {
                contextId = Remapped(remap, contextId);
                mediator_.AddTimeLink(contextId, contextId);
            }
            const Guid childId = Remapped(remap, child);
            mediator_.LinkChildToParent(parent, childId);
            mediator_.ApplyTimeLink(contextId, childId, link.start, link.end - link.start);
        }
    }
    *out = Remapped(remap, documentId);
    SetInitialized(true);
    Play();
    Suspend();
    return out;
}

void CPresentation::Reset()
{
    SetInitialized(false);
    if (!rootScene_)
        ThrowQVException(kPresentationStateSource, 298, kComponentFailure);
    Pause();
    timer_.Pause();
    timer_.Restart();
    // The old root scene lives until the new one has taken its place.
    RefHolder<IAssetComponent> oldRoot(rootScene_);
    CScene* oldScene = rootScene_;
    oldScene->Lock();
    try {
        VAsset* rootAsset = oldScene->GetVirtualAsset();
        if (!rootAsset)
            ThrowQVException(kPresentationStateSource, 312, E_FAIL);
        ClearActiveFlags(rootAsset);
        ClearScene();
    } catch (...) {
        oldScene->Unlock();
        throw;
    }
    oldScene->Unlock();
    scriptWorld_->DisableEvents();
    mediator_.Clear();
    library_.WithdrawAll();
    scriptWorld_->DestroyScriptWorld();
    scriptWorld_->CreateScriptWorld(playerId_, this, scriptHost_, scriptMouseHost_, scriptWindowHost_, scriptKeyHost_);
    scriptWorld_->EnableEvents();
    CreateRootScene(342);
    CScene* newScene = rootScene_;
    newScene->Lock();
    try {
        library_.AnnounceAll();
        Guid document;
        MergeState(&document, loadSnapshot_, Guid());
    } catch (...) {
        newScene->Unlock();
        throw;
    }
    newScene->Unlock();
    frameContext_.currentCamera = nullptr;
    frameContext_.currentCameraView = nullptr;
    if (!IsClientMode())
        Play();
}

void CPresentation::Teardown()
{
    pickModel_.Release();
    pickMaterial_.Release();
    if (rootScene_) {
        try {
            RefHolder<IAssetComponent> keep;
            if (VAsset* rootAsset = rootScene_->GetVirtualAsset()) {
                keep = rootAsset->HeldComponent();
                ClearActiveFlags(rootAsset);
            }
            scriptWorld_->DisableEvents();
            ClearScene();
            mediator_.Clear();
            library_.ClearAssets();
            scriptWorld_->DestroyScriptWorld();
        } catch (...) {
            // Teardown goes on whatever the tree does.
        }
    }
    // Outside the handler: a failed teardown must not leave the registry
    // pointing at a deleted presentation.
    if (broadcastListener_) {
        BroadcastRegistry::Instance().Remove(this);
        broadcastListener_ = false;
    }
    rootScene_ = nullptr;
    rootHolder_.Release();
}
