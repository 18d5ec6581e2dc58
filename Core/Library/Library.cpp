/*
 * Joins assets to their components and copies the result into running presentations.
 * AddSharedBuffer decodes items into the cache, CreateAssetInstance records assets with the data
 * GUID they want, and LinkByGuid builds the tree from assets already recorded. ResolveAsset then
 * gives an asset and its subtree their components, so an item must be cached before an asset that
 * names it is resolved. Instantiate copies a resolved tree into another mediator, while
 * RegisterComponent goes the other way and makes assets out of live components. The bytes charged
 * for decoded items are counted in decodedBytes_ and must be refunded to the shared account when
 * items go.
 */
#include "Core/Library/Library.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Core/Component/Asset.h"
#include "Core/Component/AssetCoder.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/RootSceneId.h"
#include "Core/Utility/BudgetText.h"
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/Utility/PrefetchAhead.h"
#include "Core/Utility/Progress.h"
#include "Core/Utility/PublishableFactory.h"
#include "Core/VirtualAssets/VAsset.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

namespace {
constexpr const char16_t* kLibrarySource = u"Core\\Library\\Library";
constexpr uint32_t kNullArgument = 0x800432C8;
constexpr uint32_t kNoAsset = 0x800432CA;
constexpr uint32_t kNullAssetToDestroy = 0x800432CB;
constexpr uint32_t kNoComponentToImport = 0x800432CC;
constexpr uint32_t kUnresolved = 0x800432D4;
constexpr uint32_t kNotCached = 0x800432D5;
constexpr HRESULT kNotFound = MakeHResult(0x800432DAu);
constexpr uint32_t kImportedNothing = 0x800432DC;
constexpr uint32_t kChildImportFailed = 0x800432DD;
constexpr uint32_t kWriteFailed = 0x800432DF;
constexpr uint32_t kReadFailed = 0x800432E0;
constexpr int32_t kInstanceDuration = 0x7FFFFFEB;

// Video and music keep only their source URL: they are never decoded and
// hold no shared buffer whatever their data GUID.
bool IsStreamedType(uint32_t typeCode) { return typeCode == kTypeVideo || typeCode == kTypeMusic; }

// Gives null for a null pointer as well as for an implementation that is not a CAsset.
CAsset* AsComponent(IAssetComponent* component) { return dynamic_cast<CAsset*>(component); }

// Releases the progress object of one read or write.
struct ProgressHolder {
    Progress* progress = nullptr;
    ~ProgressHolder()
    {
        if (progress)
            progress->Release();
    }
};
} // namespace

// The line is part of what is reported. Many callers pass a fixed number instead of __LINE__, so
// what they report stays the same when code above them moves.
void CLibrary::Raise(int32_t line, uint32_t code) { ThrowQVException(kLibrarySource, line, MakeHResult(code)); }

CLibrary::CLibrary(VAssetMediatorOwner* owner) : VAssetMediator(owner) {}

CLibrary::~CLibrary()
{
    // The assets go before the cache, so no asset of this library is left when the cached handles
    // are dropped. The refund covers just what this library charged, because others may be
    // charging the same account.
    ClearAssets();
    cache_.Clear();
    // Streams may hold the account longer.
    account_->Refund(decodedBytes_);
}

void CLibrary::SetIds(int32_t playerId, int32_t presentationId)
{
    playerId_ = playerId;
    presentationId_ = presentationId;
}

VAsset* CLibrary::FindAsset(const Guid& id) const
{
    const Item* found = items_.Find(id);
    return found ? found->asset : nullptr;
}

const CLibrary::Item* CLibrary::FindItem(const Guid& id) const { return items_.Find(id); }

CLibrary::Item* CLibrary::FindItem(const VAsset* asset)
{
    // A matching id is not enough. An id already held keeps its first asset, so a second asset
    // with the same id is not the one in the table and must get null here, or its caller would
    // change or erase the other's entry.
    Item* found = items_.Find(asset->GetId());
    return found && found->asset == asset ? found : nullptr;
}

IAssetComponent* CLibrary::FindCachedComponent(const Guid& dataId) const
{
    const RefHolder<IAssetComponent>* found = cache_.Find(dataId);
    return found ? found->Get() : nullptr;
}

void CLibrary::AddAsset(VAsset* asset)
{
    if (!asset)
        Raise(__LINE__, kNullArgument);
    const Guid id = asset->GetId();
    asset->SetSourceId(id);
    // The item's data GUID stays null, so ResolveAsset will give this asset a fresh component
    // instead of looking in the cache.
    Item item;
    item.asset = asset;
    items_.Insert(id, item);
}

// The new component belongs to the caller. It is made for the ids given to SetIds, so those have
// to be set before the first asset is resolved or item decoded.
CAsset* CLibrary::CreateComponent(uint32_t typeCode) const
{
    CAsset* component = nullptr;
    ThrowIfFailed(CComponentFactory::Instance().Create(playerId_, presentationId_, typeCode, &component), kLibrarySource,
                  __LINE__, MakeHResult(kNullArgument));
    return component;
}

void CLibrary::ResolveComponent(VAsset* asset)
{
    ResolveAsset(asset);
    // A streamed asset with a data GUID that was marked resolved and has since lost its component
    // gets through ResolveAsset, which neither fetches the component again nor checks its buffer.
    // This test catches that case.
    if (!asset->HasComponent())
        Raise(1138, kUnresolved);
}

// Picks the component by data GUID: a null GUID means a fresh component unless one is held
// already, any other GUID means the cached component, fetched once. An asset that is not in the
// table counts as having a null GUID. The children are visited on each call, even when the asset
// itself was resolved earlier.
void CLibrary::ResolveAsset(VAsset* asset)
{
    if (!asset)
        Raise(199, kNoAsset);
    const Item* item = FindItem(asset);
    const Guid dataId = item ? item->dataId : Guid();
    const bool resolved = item && item->resolved;
    if (dataId.IsNull()) {
        // A component given by an import is kept: replacing it would drop
        // its values.
        if (!asset->HasComponent()) {
            asset->ReplaceComponent(CreateComponent(asset->GetTypeCode()), true);
            asset->BindComponent();
        }
    } else if (!resolved) {
        const RefHolder<IAssetComponent>* cached = cache_.Find(dataId);
        if (!cached)
            Raise(223, kNotCached);
        // A handle of its own: what the asset's binding sets off may add to
        // the cache, which moves its entries as it grows.
        const RefHolder<IAssetComponent> component = *cached;
        asset->SetComponent(component, true);
        asset->BindComponent();
    }
    // A shared buffer must be present exactly when there is a data GUID. A null GUID with a shared
    // buffer compares true with true and raises; a set GUID without a buffer compares false with
    // false and raises too. Streamed types are exempt because they hold no buffer either way.
    if (!IsStreamedType(asset->GetTypeCode())) {
        const CAsset* component = AsComponent(asset->HeldComponent());
        const bool shared = component && component->HasSharedBuffer();
        if (dataId.IsNull() == shared)
            ThrowQVException(kLibrarySource, 235, E_FAIL);
    }
    // Marked only after the buffer check, so an asset that failed it stays unresolved and the next
    // call fetches from the cache again.
    MarkResolved(asset);
    ResolveChildren(asset);
}

void CLibrary::MarkResolved(VAsset* asset)
{
    if (!asset)
        Raise(620, kNullArgument);
    if (Item* item = FindItem(asset))
        item->resolved = true;
}

void CLibrary::ResolveChildren(VAsset* asset)
{
    if (!asset)
        Raise(658, kNullArgument);
    for (int32_t i = 0; i < asset->GetAssetChildCount(); ++i)
        ResolveAsset(asset->GetAssetChild(i));
}

bool CLibrary::AttachChild(VAsset* parent, VAsset* child)
{
    if (!parent || !child)
        Raise(__LINE__, kNullArgument);
    VAssetNode& childNode = child->GetAssetNode();
    // Repeating an existing link is harmless and is not logged. With B already under A, attaching
    // B to A again just returns false, while attaching B to C goes on to the test below, is
    // logged, and leaves B under A.
    if (childNode.GetParentCount() > 0 && child->GetAssetParent() == parent)
        return false;
    // Templates come from files: a second parent would let a small file
    // hold exponentially many paths, a cycle or a deep chain would never
    // end a walk. Such a link is left out like an orphan's.
    if (childNode.GetParentCount() > 0 || !parent->GetAssetNode().CanTakeChild(&childNode)) {
        QVLogMessage(1, kLibrarySource, __LINE__, 0, u"\"ERROR: This presentation contains orphan assets.\"");
        return false;
    }
    parent->GetAssetNode().AttachAssetChild(&childNode);
    return true;
}

// Destroys this one asset only: its children are unlinked but stay in the table as assets of their
// own. Both kinds of link, those of the asset node and those of the asset itself, are cleared
// before the delete so that no neighbour keeps a pointer to it.
void CLibrary::DestroyAsset(VAsset* asset)
{
    if (!asset)
        Raise(1152, kNullAssetToDestroy);
    asset->ReplaceComponent(nullptr, true);
    asset->GetAssetNode().ClearParents();
    asset->GetAssetNode().ClearChildren();
    asset->ClearParents();
    asset->ClearChildren();
    // Erasing is by id, so the entry must first be shown to hold this very asset; otherwise
    // destroying a duplicate would unregister the asset that owns the id. It also has to happen
    // before the delete, since the id is read from the asset.
    if (FindItem(asset))
        items_.Erase(asset->GetId());
    delete asset;
}

void CLibrary::CloneChildren(VAsset* source, VAsset* target)
{
    // The count is taken once, so copies attached in the loop are not cloned in turn if source and
    // target are the same asset.
    const int32_t count = source->GetAssetChildCount();
    for (int32_t i = 0; i < count; ++i) {
        VAsset* child = source->GetAssetChild(i);
        child->SetMediator(this);
        VAsset* copy = child->Clone(true, true);
        target->GetAssetNode().AttachAssetChild(&copy->GetAssetNode());
    }
}

void CLibrary::CacheBuffer(const RefHolder<IAssetComponent>& handle, const Guid& dataId)
{
    if (cache_.Find(dataId)) {
        QVLogMessage(1, kLibrarySource, 182, QVLOG_LIBRARY,
                     u"\"LIBRARY: CacheBuffer: A buffer with the specified GUID already exists.\"");
        return;
    }
    cache_.Insert(dataId, handle);
}

namespace {

// The key of the component's child list, which orders the frame walk; last
// for an asset without a component.
uint32_t WalkKeyOf(VAsset* asset)
{
    const IAssetComponent* component = asset ? asset->GetComponent() : nullptr;
    return component ? CAsset::ChildKey(component->GetTypeCode()) : UINT32_MAX;
}

} // namespace

// Copies one asset, hands it to the target, then calls itself for the children with isTop false.
// The source must have its component already, since nothing is resolved here and a missing one
// raises.
VAsset* CLibrary::Instantiate(VAsset* source, VAssetMediator* target, bool isTop)
{
    if (!source || !target)
        Raise(__LINE__, kNullArgument);
    IAssetComponent* libraryComponent = source->GetComponent();
    if (!libraryComponent)
        Raise(__LINE__, kUnresolved);
    // The copy is held here until the target's AddAsset has returned, so a throw before that
    // deletes it. After the release the pointer is plain and the copy is left to the target.
    std::unique_ptr<VAsset> copy(source->Clone(false, false));
    RefHolder<IAssetComponent> component(libraryComponent->Clone(false));
    copy->GetTimeAspect().SetDuration(kInstanceDuration);
    copy->ReplaceComponent(component.Get(), !isTop);
    copy->SetMediator(target);
    target->AddAsset(copy.get());
    VAsset* result = copy.release();
    // The children are made in the order the frame walk will meet them (by
    // list key, each list in order), so that a tree's components follow one
    // another in memory as the walk reads them; they are attached in the
    // library's order, as ever. Made in the library's order, a tower of
    // models would lie with its materials (the first list) after all of the
    // models above them, backwards.
    const int32_t count = source->GetAssetChildCount();
    std::vector<int32_t> makingOrder(static_cast<size_t>(count));
    std::iota(makingOrder.begin(), makingOrder.end(), 0);
    // Sorts indexes, not children. With child keys 3, 1, 3 in library order, the making order
    // becomes 1, 0, 2: the smaller key comes first and the two equal keys keep their order, which
    // is why the sort has to be stable.
    std::stable_sort(makingOrder.begin(), makingOrder.end(), [source](int32_t a, int32_t b) {
        return WalkKeyOf(source->GetAssetChild(a)) < WalkKeyOf(source->GetAssetChild(b));
    });
    // Each copy is stored under its library index, whatever its turn in the making order, so
    // attachMade links them in library order. A slot stays null until its child is made, and
    // attachMade skips it when a throw cut the loop short.
    std::vector<VAsset*> children(static_cast<size_t>(count), nullptr);
    const auto attachMade = [&] {
        for (VAsset* child : children)
            if (child)
                result->GetAssetNode().AttachAssetChild(&child->GetAssetNode());
    };
    try {
        for (const int32_t i : makingOrder)
            children[static_cast<size_t>(i)] = Instantiate(source->GetAssetChild(i), target, false);
    } catch (...) {
        // What was made stays in the tree, as when each was attached at once.
        attachMade();
        throw;
    }
    attachMade();
    return result;
}

VAsset* CLibrary::FindByName(const WideString& name) const
{
    // The lowest id among the matches: the first in id order.
    const Guid* firstId = nullptr;
    VAsset* first = nullptr;
    items_.ForEach([&](const Guid& id, const Item& item) {
        // The id is compared first, so names are compared only for assets that could still win.
        // firstId points at a key inside the table, which holds because the table is not changed
        // during the walk.
        if ((!firstId || id < *firstId) && item.asset->GetName().Equals(name, true)) {
            firstId = &id;
            first = item.asset;
        }
    });
    return first;
}

WideString CLibrary::NameOfData(const Guid& dataId) const
{
    const Guid* first = nullptr;
    VAsset* named = nullptr;
    items_.ForEach([&](const Guid& id, const Item& item) {
        // A null data GUID is matched like any other value, so it would select the first asset
        // that has no cached item.
        if (item.asset && item.dataId == dataId && (!first || id < *first)) {
            first = &id;
            named = item.asset;
        }
    });
    return named ? named->GetName() : WideString();
}

// Returns a copy of the table's pointers, so a caller may erase assets from the table while
// walking the result, as RollBackTo does. An asset registered after the call is not in it.
std::vector<VAsset*> CLibrary::AssetsInIdOrder() const
{
    std::vector<std::pair<Guid, VAsset*>> entries;
    entries.reserve(items_.Size());
    items_.ForEach([&](const Guid& id, const Item& item) { entries.emplace_back(id, item.asset); });
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<VAsset*> assets;
    assets.reserve(entries.size());
    for (const auto& entry : entries)
        assets.push_back(entry.second);
    return assets;
}

void CLibrary::CreateAssetInstance(const Guid& id, const WideString&, uint32_t, const Guid& dataId,
                                   Publishable* data)
{
    if (!data)
        Raise(271, kNullArgument);
    // Tested before the asset is built, so a duplicate id creates nothing that would then have no
    // owner.
    if (items_.Find(id))
        return;
    VAsset* asset = PublishableFactory::Instance().CreateVirtualAsset(data->GetTypeCode(), *data);
    if (!asset)
        Raise(281, kNullArgument);
    asset->SetMediator(this);
    asset->SetId(id);
    asset->SetSourceId(id);
    Item item;
    item.asset = asset;
    // The GUID is only recorded here. The cache is not consulted until ResolveAsset, so assets and
    // their items may be read in either order.
    item.dataId = dataId;
    items_.Insert(id, item);
}

// The reference points into the table, whose entries can move as it grows, so use it before
// anything is added. The line number tells the callers apart in the reported error.
const CLibrary::Item& CLibrary::ItemOrRaise(const Guid& id, int32_t line) const
{
    const Item* item = FindItem(id);
    if (!item)
        Raise(line, kNoAsset);
    return *item;
}

// Both assets must have been registered already. A missing parent and a missing child raise the
// same code with different line numbers.
void CLibrary::LinkByGuid(const Guid& parentId, const Guid& childId)
{
    VAsset* parent = ItemOrRaise(parentId, 322).asset;
    VAsset* child = ItemOrRaise(childId, 325).asset;
    parent->AddChild(child);
}

HRESULT CLibrary::GetPublishableByGuid(const Guid& id, Publishable** out) const
{
    if (!out)
        Raise(452, kNullArgument);
    *out = nullptr;
    const Item* item = FindItem(id);
    if (!item)
        return kNotFound;
    *out = item->asset->GetPublishable();
    return S_OK;
}

// Decodes first and charges afterwards, because the size is known only once the item is decoded. A
// streamed type is cached as well, though undecoded, since ResolveAsset raises for a data GUID it
// can't find in the cache.
void CLibrary::AddSharedBuffer(const Guid& dataId, InputStream* stream, uint32_t typeCode,
                               const WideString& mimeType)
{
    if (cache_.Find(dataId)) {
        QVLogMessage(1, kLibrarySource, 170, QVLOG_LIBRARY,
                     u"\"LIBRARY: AddSharedBuffer: A buffer with the specified GUID already exists.\"");
        return;
    }
    RefHolder<IAssetComponent> component(CreateComponent(typeCode));
    CAsset* asset = static_cast<CAsset*>(component.Get());
    ReadAsset(stream, asset, mimeType);
    // Each decoder caps one item; a file of many small items that decode
    // large is stopped here.
    const uint64_t decoded = asset->GetDecodedBytes();
    // A refused charge raises before anything is counted or cached, and the holder lets the
    // component go. With a budget of 100 and 60 charged, an item of 50 is refused, decodedBytes_
    // stays as it was and the GUID remains free.
    if (!account_->TryCharge(decoded)) {
        QVLogMessage(1, kLibrarySource, __LINE__, QVLOG_LIBRARY,
                     u"\"LIBRARY: AddSharedBuffer: The decoded items pass the presentation's budget of %lu bytes.\"",
                     static_cast<unsigned long>(account_->GetBudget()));
        RaiseQVException(kLibrarySource, __LINE__, E_OUTOFMEMORY, 1,
                         BudgetPassed(account_->GetBudget(), "bytes of decoded data"));
    }
    decodedBytes_ += decoded;
    asset->SetSharedBufferGuid(dataId);
    CacheBuffer(component, dataId);
}

HRESULT CLibrary::ReadAsset(InputStream* stream, CAsset* component, const WideString& mimeType)
{
    if (!stream)
        Raise(1044, kNullArgument);
    if (!component)
        Raise(1045, kNullArgument);
    ProgressHolder progress;
    ThrowIfFailed(CreateProgress(&progress.progress), kLibrarySource, 1052, MakeHResult(kReadFailed));
    if (IsStreamedType(component->GetTypeCode()))
        return S_OK;
    IAssetCoder* coder = AssetCoder::Installed();
    // With no coder installed the result is E_NOTIMPL, which goes through ThrowIfFailed just as a
    // coder's own failure does.
    const HRESULT result = coder ? coder->ReadAsset(stream, mimeType, WideString(), component, progress.progress)
                                 : E_NOTIMPL;
    return ThrowIfFailed(result, kLibrarySource, 1062, MakeHResult(kReadFailed));
}

HRESULT CLibrary::WriteAsset(CAsset* component, OutputStream* stream, const WideString& mimeType)
{
    if (!component)
        Raise(1003, kNullArgument);
    if (!stream)
        Raise(1004, kNullArgument);
    ProgressHolder progress;
    ThrowIfFailed(CreateProgress(&progress.progress), kLibrarySource, 1011, MakeHResult(kWriteFailed));
    // A streamed component counts as a success and leaves the output stream untouched. The null
    // checks above still apply to it.
    if (IsStreamedType(component->GetTypeCode()))
        return S_OK;
    IAssetCoder* coder = AssetCoder::Installed();
    const HRESULT result = coder ? coder->WriteAsset(stream, mimeType, component, progress.progress) : E_NOTIMPL;
    return ThrowIfFailed(result, kLibrarySource, 1019, MakeHResult(kWriteFailed));
}

CAsset* CLibrary::GetInstanceComponent(const Guid& sourceId)
{
    VAsset* asset = FindAsset(sourceId);
    if (!asset)
        Raise(410, kNoAsset);
    // An asset that has its component is used as it is. Otherwise ResolveAsset runs, which
    // resolves the asset's children too, not just this one component.
    if (!asset->HasComponent()) {
        ResolveAsset(asset);
        if (!asset->HasComponent())
            Raise(418, kUnresolved);
    }
    // Held here while the values are copied, so a throw from CopyFrom deletes the new component.
    // The release then passes it to the caller.
    std::unique_ptr<CAsset> component(CreateComponent(asset->GetTypeCode()));
    asset->BindComponent();
    component->CopyFrom(AsComponent(asset->HeldComponent()));
    return component.release();
}

VAsset* CLibrary::RegisterComponent(CAsset* component)
{
    if (!component)
        Raise(546, kNullArgument);
    VAsset* asset = ImportComponent(component);
    if (!asset)
        Raise(550, kImportedNothing);
    return asset;
}

// Builds the asset from a data object the component saves itself into, but the asset then holds
// the given component itself, not a copy. Children are imported by recursion before the parent is
// inserted, so they enter the table first. A scene takes the fixed RootSceneId; other types get a
// generated id.
VAsset* CLibrary::ImportComponent(CAsset* component)
{
    if (!component)
        Raise(862, kNullArgument);
    RefHolder<IAssetComponent> handle(component);
    const uint32_t typeCode = component->GetTypeCode();
    const WideString name = component->GetName();
    Guid id = RootSceneId();
    if (typeCode != kTypeScene)
        id.Generate();
    std::unique_ptr<Publishable> data(PublishableFactory::Instance().CreatePublishable(typeCode));
    if (!data)
        Raise(889, kNullArgument);
    component->SavePublishable(*data);
    std::unique_ptr<VAsset> asset(PublishableFactory::Instance().CreateVirtualAsset(typeCode, *data));
    if (!asset)
        Raise(897, kNoAsset);
    asset->SetMediator(this);
    asset->SetId(id);
    asset->SetSourceId(id);
    asset->SetName(name);
    // Must come before ImportChildren, which reads the child lists from the component the asset
    // holds.
    asset->SetComponent(handle, true);
    try {
        ImportChildren(asset.get());
    } catch (const CQVExceptionClass& error) {
        ThrowIfFailed(error.GetCode(), kLibrarySource, 908, MakeHResult(kChildImportFailed));
    }
    Guid dataId;
    component->GetSharedBufferGuid(dataId);
    // Components that share one buffer GUID are expected here, so the cache is searched first and
    // CacheBuffer doesn't log the later ones as duplicates. The first component imported stays the
    // cached one.
    if (component->HasSharedBuffer() && !cache_.Find(dataId))
        CacheBuffer(handle, dataId);
    VAsset* result = asset.release();
    Item item;
    item.asset = result;
    item.dataId = dataId;
    items_.Insert(id, item);
    // Has to follow the insert, because it looks the asset up in the table. The asset holds its
    // component already, so a later ResolveAsset won't fetch one from the cache.
    MarkResolved(result);
    return result;
}

void CLibrary::ImportChildren(VAsset* asset)
{
    if (!asset)
        Raise(697, kNullArgument);
    CAsset* component = AsComponent(asset->HeldComponent());
    if (!component)
        Raise(769, kNoComponentToImport);
    for (int32_t n = component->GetChildTypeCount() - 1; n >= 0; --n) {
        const uint32_t key = component->GetChildTypeAt(n);
        // Both loops run from the last index down because each round removes a child: with three
        // children, taking 2, then 1, then 0 leaves the remaining indexes valid, where counting up
        // would skip some.
        for (int32_t i = component->GetChildCount(key) - 1; i >= 0; --i) {
            CAsset* child = component->GetChildAt(key, i);
            VAsset* childAsset = ImportComponent(child);
            asset->GetAssetNode().AttachAssetChild(&childAsset->GetAssetNode());
            // Removed only now, when the child's asset has its own handle to it; dropped earlier,
            // the child could lose its last holder before it was imported.
            component->RemoveChild(child);
        }
    }
}

int32_t CLibrary::GetChildCount(const Guid& id) const { return ItemOrRaise(id, 581).asset->GetAssetChildCount(); }

void CLibrary::GetChildId(Guid* out, const Guid& id, int32_t index) const
{
    VAsset* asset = ItemOrRaise(id, 950).asset;
    if (!out || index < 0 || index >= asset->GetAssetChildCount())
        Raise(955, kNoAsset);
    *out = asset->GetAssetChild(index)->GetId();
}

void CLibrary::WithdrawAll()
{
    for (VAsset* asset : AssetsInIdOrder()) {
        if (asset->HasComponent())
            asset->WithdrawFromDom();
    }
}

void CLibrary::AnnounceAll()
{
    // Walks the sorted copy, so announcements come in id order whatever the layout of the hashed
    // table. Assets not yet given a component are passed over.
    for (VAsset* asset : AssetsInIdOrder()) {
        if (asset->HasComponent())
            asset->AnnounceToDom();
    }
}

void CLibrary::ClearAssets()
{
    // The pointers are copied out and the table emptied first, so a lookup by id during the
    // teardown finds nothing instead of an asset about to be deleted. The cache and the charged
    // bytes are not touched.
    std::vector<VAsset*> assets;
    assets.reserve(items_.Size());
    items_.ForEach([&](const Guid&, const Item& item) { assets.push_back(item.asset); });
    items_.Clear();
    // Unlink first: deleting one by one would otherwise leave children
    // pointing at deleted parents. Children first, so no wide parent's list
    // is searched once per child.
    constexpr size_t kSpacing = VAsset::kTeardownPrefetchSpacing;
    const auto prefetchAsset = [](const VAsset* asset) __attribute__((always_inline)) { PrefetchObject(asset); };
    ForEachPrefetchingAhead<kSpacing>(
        assets, [](VAsset* asset) { asset->GetAssetNode().ClearChildren(); }, prefetchAsset);
    ForEachPrefetchingAhead<kSpacing>(
        assets, [](VAsset* asset) { asset->GetAssetNode().ClearParents(); }, prefetchAsset);
    // Each asset is the library's alone and unlinked by now: deleting one
    // never deletes another, so the stages may read the assets ahead.
    ForEachPrefetchingAhead<kSpacing>(
        assets, [](VAsset* asset) { delete asset; }, prefetchAsset,
        [](const VAsset* asset) __attribute__((always_inline)) { asset->PrefetchTeardownParts(); },
        [](const VAsset* asset) __attribute__((always_inline)) { asset->PrefetchTeardownValues(); });
}

// Records ids only and holds no handles, so it keeps nothing alive. The tables serve as sets: the
// stored true is never read.
CLibrary::Contents CLibrary::GetContents() const
{
    Contents contents;
    contents.assets.Reserve(items_.Size());
    items_.ForEach([&](const Guid& id, const Item&) { contents.assets.Insert(id, true); });
    cache_.ForEach([&](const Guid& id, const RefHolder<IAssetComponent>&) { contents.buffers.Insert(id, true); });
    return contents;
}

void CLibrary::RollBackTo(const Contents& kept)
{
    std::vector<VAsset*> added;
    for (VAsset* asset : AssetsInIdOrder()) {
        if (!kept.assets.Find(asset->GetId()))
            added.push_back(asset);
    }
    // Each asset is unlinked as it is destroyed, so a kept parent is not left pointing at an added
    // child. The assets go before the cached items they may be using.
    for (VAsset* asset : added)
        DestroyAsset(asset);
    uint64_t keptBytes = 0;
    std::vector<Guid> dropped;
    // Ids to drop are gathered first and erased afterwards, so the table does not change under the
    // walk. The same pass adds up what the kept items take.
    cache_.ForEach([&](const Guid& id, const RefHolder<IAssetComponent>& buffer) {
        if (!kept.buffers.Find(id))
            dropped.push_back(id);
        else if (const CAsset* component = AsComponent(buffer.Get()))
            keptBytes += component->GetDecodedBytes();
    });
    for (const Guid& id : dropped)
        cache_.Erase(id);
    // With 100 bytes charged and 60 kept, 40 go back to the account. The values are unsigned, so
    // without the test a kept sum above the charged one would wrap round into a huge refund.
    if (keptBytes < decodedBytes_)
        account_->Refund(decodedBytes_ - keptBytes);
    decodedBytes_ = keptBytes;
}
