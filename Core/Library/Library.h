#pragma once
// A presentation's library: the authored assets (templates) by GUID, and the
// decoded library items (components holding bulky shared data) by data
// GUID, both in hashed tables: where the id order shows (the export, the
// announcement to the page, a search by name) the ids are sorted or
// compared when asked for. It is the mediator of its own assets; run-time instances take
// copies of its components. Control thread only, except SetIds from the
// presentation's creation; not locked.
#include "Common/Code/HResult.h"
#include "Core/Utility/DecodedByteAccount.h"
#include "Core/Utility/Guid.h"
#include "Core/Utility/GuidTable.h"
#include "Core/Utility/PresentationLimits.h"
#include "Core/Utility/RefCounted.h"
#include "Core/VirtualAssets/VAssetMediator.h"

#include <memory>
#include <vector>

class CAsset;
class InputStream;
class OutputStream;
class Publishable;

class CLibrary : public VAssetMediator {
public:
    struct Item {
        VAsset* asset = nullptr;
        // The key of the asset's component in the cache; all zero: the
        // asset gets a fresh component of its type.
        Guid dataId;
        bool resolved = false;
    };

    explicit CLibrary(VAssetMediatorOwner* owner);
    ~CLibrary() override;

    VAsset* FindAsset(const Guid& id) const override;
    // The asset becomes its own source; an id already held keeps its asset.
    void AddAsset(VAsset* asset) override;
    void RemoveAsset(VAsset*) override {}
    // Library components are never linked to each other.
    bool ActivateLink(VAsset*, VAsset*) override { return true; }
    bool DeactivateLink(VAsset*, VAsset*) override { return true; }
    void ResolveComponent(VAsset* asset) override;
    // False when the child is a child of the parent already.
    bool AttachChild(VAsset* parent, VAsset* child) override;
    bool DetachChild(VAsset*, VAsset*) override { return true; }
    // Unlinks, unregisters and deletes the asset.
    void DestroyAsset(VAsset* asset) override;
    void CloneChildren(VAsset* source, VAsset* target) override;
    void SetAssetTime(VAsset*, bool) override {}
    void RelinkTimeSubtree(VAsset*, VAsset*) override {}
    void ReparentTimeSubtree(VAsset*, VAsset*) override {}
    void GetBaseUrl(WideString& url) override { url = name_; }
    VAsset* FindAssetByName(const WideString& name) const override { return FindByName(name); }

    // Keeps the first handle cached under a data GUID.
    void CacheBuffer(const RefHolder<IAssetComponent>& handle, const Guid& dataId);
    void SetName(const WideString& name) { name_ = name; }
    const WideString& GetName() const { return name_; }
    // Copies a library asset and its subtree into a run-time mediator, each
    // copy with a shallow copy of the library component.
    VAsset* Instantiate(VAsset* source, VAssetMediator* target, bool isTop);
    // The first asset in id order whose Name matches exactly.
    VAsset* FindByName(const WideString& name) const;
    // Every asset, in id order.
    std::vector<VAsset*> AssetsInIdOrder() const;
    size_t GetAssetCount() const noexcept { return items_.Size(); }

    void SetIds(int32_t playerId, int32_t presentationId);
    // The bytes the decoded items and the media streamed while the
    // presentation plays may take together; a decode past it raises
    // 0x800432E0 and leaves the item out, a download past it fails.
    void SetDecodedByteBudget(uint64_t bytes) { account_->SetBudget(bytes); }
    // What the decoded items take.
    uint64_t GetDecodedBytes() const { return decodedBytes_; }
    // The account the items and the streams charge.
    std::shared_ptr<DecodedByteAccount> GetDecodedByteAccount() override { return account_; }
    // An asset made from a data object read from a file; an id already held
    // keeps its asset. The name and type code are those of the data object.
    void CreateAssetInstance(const Guid& id, const WideString& name, uint32_t typeCode, const Guid& dataId,
                             Publishable* data);
    void LinkByGuid(const Guid& parentId, const Guid& childId);
    // 0 with the asset's data object, or 0x800432DA with null.
    HRESULT GetPublishableByGuid(const Guid& id, Publishable** out) const;
    // Decodes one embedded library item into a new component cached under
    // the data GUID; a GUID cached already is logged and left alone.
    void AddSharedBuffer(const Guid& dataId, InputStream* stream, uint32_t typeCode, const WideString& mimeType);
    // The name of the asset, first in id order, whose component is the data
    // GUID's; empty when no asset has it.
    WideString NameOfData(const Guid& dataId) const;
    HRESULT ReadAsset(InputStream* stream, CAsset* component, const WideString& mimeType);
    HRESULT WriteAsset(CAsset* component, OutputStream* stream, const WideString& mimeType);
    // A new component for a run-time instance, copied from the resolved
    // component of the library asset `sourceId`; owned by the caller.
    CAsset* GetInstanceComponent(const Guid& sourceId);
    // Turns a component made outside a file, with its children, into
    // library assets; the component's own child lists are emptied.
    VAsset* RegisterComponent(CAsset* component);
    int32_t GetChildCount(const Guid& id) const;
    void GetChildId(Guid* out, const Guid& id, int32_t index) const;
    void WithdrawAll();
    void AnnounceAll();
    void ClearAssets();

    // The assets and decoded items held at one moment, so that what a failed
    // load added can be taken out again.
    struct Contents {
        GuidTable<bool> assets;
        GuidTable<bool> buffers;
    };
    Contents GetContents() const;
    // Destroys every asset and drops every decoded item not in `kept`.
    void RollBackTo(const Contents& kept);

    const Item* FindItem(const Guid& id) const;
    IAssetComponent* FindCachedComponent(const Guid& dataId) const;
    size_t GetCacheSize() const { return cache_.Size(); }

private:
    [[noreturn]] static void Raise(int32_t line, uint32_t code);
    Item* FindItem(const VAsset* asset);
    CAsset* CreateComponent(uint32_t typeCode) const;
    void ResolveAsset(VAsset* asset);
    void MarkResolved(VAsset* asset);
    void ResolveChildren(VAsset* asset);
    VAsset* ImportComponent(CAsset* component);
    void ImportChildren(VAsset* asset);
    const Item& ItemOrRaise(const Guid& id, int32_t line) const;

    GuidTable<Item> items_;
    GuidTable<RefHolder<IAssetComponent>> cache_;
    int32_t playerId_ = 0;
    int32_t presentationId_ = 0;
    WideString name_;
    std::shared_ptr<DecodedByteAccount> account_ = std::make_shared<DecodedByteAccount>();
    // What the items in the cache take, decoded (charged to the account).
    uint64_t decodedBytes_ = 0;
};
