#pragma once
// The registry of a presentation's virtual assets, keyed by instance id, and
// the place where the asset tree and the time tree are built and changed.
// Once per frame it pushes presentation time through the time tree and runs
// the per-frame callbacks. Registered assets are owned by the mediator.
// Used on the control thread, except PostToRoot.
#include "Core/Utility/Guid.h"
#include "Core/Utility/GuidTable.h"
#include "Core/Utility/RefCounted.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/TimeFastTree.h"
#include "Core/VirtualAssets/VAssetMediatorOwner.h"

#include <mutex>
#include <vector>

class VAsset;

struct GuidLess {
    bool operator()(const Guid& a, const Guid& b) const { return a < b; }
};

class VAssetMediator {
public:
    explicit VAssetMediator(VAssetMediatorOwner* owner) : owner_(owner) {}
    VAssetMediator(const VAssetMediator&) = delete;
    VAssetMediator& operator=(const VAssetMediator&) = delete;
    virtual ~VAssetMediator();

    virtual VAsset* FindAsset(const Guid& id) const;
    // Room for `count` more assets: a load that knows how many it makes
    // registers them without the table moving its entries on the way.
    void ReserveAssets(size_t count) { assets_.Reserve(assets_.Size() + count); }
    // Room for `count` more children below the asset, and below the time
    // owner of the context, so that a long list of links moves no child
    // list; counts of links really read.
    void ReserveChildren(const Guid& parentId, size_t count);
    void ReserveTimeChildren(const Guid& contextId, size_t count);
    // A hint that the id will be looked up soon.
    void PrefetchAsset(const Guid& id) const noexcept { assets_.Prefetch(id); }
    // An id already registered keeps its first asset.
    virtual void AddAsset(VAsset* asset);
    // Unregisters without deleting.
    virtual void RemoveAsset(VAsset* asset);
    virtual bool ActivateLink(VAsset* parent, VAsset* child);
    virtual bool DeactivateLink(VAsset* parent, VAsset* child);
    virtual void ResolveComponent(VAsset* asset);
    // Refuses (E_FAIL) a child that already has a parent or would close a
    // cycle.
    virtual bool AttachChild(VAsset* parent, VAsset* child);
    virtual bool DetachChild(VAsset* parent, VAsset* child);
    virtual void DestroyAsset(VAsset* asset);
    virtual void DispatchToRoot(CEvent* event);
    virtual void CloneChildren(VAsset* source, VAsset* target);
    virtual void SetAssetTime(VAsset* asset, bool independent);
    virtual void RelinkTimeSubtree(VAsset* a, VAsset* b);
    virtual void ReparentTimeSubtree(VAsset* a, VAsset* b);
    virtual void GetBaseUrl(WideString& url);
    // The owner's; none without an owner.
    virtual std::shared_ptr<DecodedByteAccount> GetDecodedByteAccount();
    virtual void SetCollectCallbacks(bool collect) { collect_ = collect; }
    virtual bool GetCollectCallbacks() const { return collect_; }
    virtual VAsset* FindAssetByName(const WideString& name) const;

    void LinkChildToParent(const Guid& parentId, const Guid& childId);
    void AddTimeLink(const Guid& contextId, const Guid& instanceId);
    void ApplyTimeLink(const Guid& contextId, const Guid& childId, int32_t start, int32_t duration);
    // A hint that the child is about to be linked under the parent and into
    // the context's time owner: asks for the places the two links will
    // read and write in the parents' child sets.
    void PrefetchLink(const Guid& contextId, const Guid& parentId, VAsset& child) const noexcept;
    void RegisterSubtree(VAsset* asset);
    // Deletes every registered asset.
    void Clear();
    // One frame: events posted since the last frame go to the root first.
    void UpdateTime(const Guid& rootId, int32_t frameTime);

    // Any thread: the event is handed to the root on the control thread at
    // the next frame. Takes a reference of its own.
    void PostToRoot(CEvent* event);

private:
    [[noreturn]] static void Raise(int32_t line);
    // Whether linking child under parent keeps one parent per asset, no
    // cycle and the depth limit.
    static bool CanLink(VAsset& parent, VAsset& child);
    static void LogOrphan(int32_t line);
    void DeliverPostedEvents();

    bool collect_ = true;
    VAssetMediatorOwner* owner_;
    // Hashed: a load looks up every asset a few times, and nothing sees the
    // order of the ids (a search by name answers the lowest id itself).
    GuidTable<VAsset*> assets_;
    GuidTable<Guid> timeLinks_;
    TimeFastTree timeTree_;
    // The time-driven nodes met by the last update, kept for its storage.
    std::vector<VTimeAspect*> collected_;
    std::mutex postedLock_;
    std::vector<RefHolder<CEvent>> posted_;
};
