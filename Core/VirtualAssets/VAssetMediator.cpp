/*
 * Keeps a registry of assets by id and changes two structures over them, the asset tree and the
 * time tree, through the nodes each asset carries. A load registers assets and then links them by
 * id; later edits attach, detach, reparent or destroy whole subtrees. Activation, component
 * resolution and events for the root are passed on to the owner. UpdateTime runs a frame in a
 * fixed order: posted events, the time tree, then the callbacks it collected.
 */
#include "Core/VirtualAssets/VAssetMediator.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Core/VirtualAssets/CEvent.h"
#include "Core/VirtualAssets/TimeNodeEnds.h"
#include "Core/VirtualAssets/VAsset.h"
#include "Core/Utility/PrefetchAhead.h"

namespace {
constexpr const char16_t* kVAssetMediatorSource = u"Core\\VirtualAssets\\VAssetMediator";
} // namespace

void VAssetMediator::Raise(int32_t line) { ThrowQVException(kVAssetMediatorSource, line, E_FAIL); }

void VAssetMediator::LogOrphan(int32_t line)
{
    QVLogMessage(1, kVAssetMediatorSource, line, 0, u"\"ERROR: This presentation contains orphan assets.\"");
}

// Runs while the registry and the other members still exist, since the teardown of an asset may
// come back to them.
VAssetMediator::~VAssetMediator() { Clear(); }

VAsset* VAssetMediator::FindAsset(const Guid& id) const
{
    VAsset* const* found = assets_.Find(id);
    return found ? *found : nullptr;
}

// The key is the id at this moment. Changing the id later does not move the entry, so it must be
// settled before registration.
void VAssetMediator::AddAsset(VAsset* asset) { assets_.Insert(asset->GetId(), asset); }

void VAssetMediator::RemoveAsset(VAsset* asset) { assets_.Erase(asset->GetId()); }

// Calls passed on to the owner raise when there is none, except GetDecodedByteAccount, which
// answers null.
bool VAssetMediator::ActivateLink(VAsset* parent, VAsset* child)
{
    if (!owner_)
        Raise(__LINE__);
    return owner_->ActivateLink(parent, child);
}

bool VAssetMediator::DeactivateLink(VAsset* parent, VAsset* child)
{
    if (!owner_)
        Raise(__LINE__);
    return owner_->DeactivateLink(parent, child);
}

void VAssetMediator::ResolveComponent(VAsset* asset)
{
    if (!owner_ || !asset)
        Raise(__LINE__);
    owner_->ResolveComponent(asset, true);
}

// Judges the asset tree only; ApplyTimeLink asks the time tree separately.
bool VAssetMediator::CanLink(VAsset& parent, VAsset& child)
{
    VAssetNode& childNode = child.GetAssetNode();
    return childNode.GetParentCount() == 0 && parent.GetAssetNode().CanTakeChild(&childNode);
}

// Both checks come before the first change, so a raise from them leaves the two trees as they
// were. In time the child goes below the parent's time base owner, not necessarily below the
// parent itself.
bool VAssetMediator::AttachChild(VAsset* parent, VAsset* child)
{
    if (!parent || !child || !CanLink(*parent, *child))
        Raise(__LINE__);
    VTimeAspect* timeOwner = parent->GetTimeAspect().GetTimeBaseOwner();
    if (!timeOwner)
        Raise(__LINE__);
    parent->GetAssetNode().AttachAssetChild(&child->GetAssetNode());
    timeOwner->AttachTimeSubtree(&child->GetTimeAspect());
    return true;
}

bool VAssetMediator::DetachChild(VAsset* parent, VAsset* child)
{
    // The time parent is asked of the child, because it can be a different asset from `parent`.
    VTimeAspect* timeParent = child->GetTimeAspect().GetFirstTimeParent();
    if (!timeParent || !parent)
        Raise(__LINE__);
    timeParent->DetachTimeChild(&child->GetTimeAspect());
    parent->GetAssetNode().DetachAssetChild(&child->GetAssetNode());
    return true;
}

// Works from the leaves up: each child is destroyed first, then the asset leaves its parent, drops
// its component and is unregistered. The asset passed in is not deleted here; that stays with the
// caller.
void VAssetMediator::DestroyAsset(VAsset* asset)
{
    VAssetNode& node = asset->GetAssetNode();
    while (node.GetAssetChildCount() > 0) {
        // Position 0 serves every round, because the recursive call detaches the child from this
        // node and so shortens the list.
        VAsset* child = &node.GetAssetChild(0)->GetAsset();
        // Asked before the recursion, which unregisters the child; afterwards the lookup could no
        // longer tell a registered child from one held elsewhere.
        const bool owned = FindAsset(child->GetId()) == child;
        DestroyAsset(child);
        // A registered descendant was ours: nothing can reach it any more.
        if (owned)
            delete child;
    }
    if (VAsset* parent = asset->GetAssetParent()) {
        // An asset linked by LinkChildToParent but given no time link has no time parent.
        // DetachChild would raise for it, so only the asset link is undone.
        if (asset->GetTimeAspect().GetParentCount() > 0)
            DetachChild(parent, asset);
        else
            parent->GetAssetNode().DetachAssetChild(&node);
    }
    asset->ReplaceComponent(nullptr, true);
    RemoveAsset(asset);
}

void VAssetMediator::DispatchToRoot(CEvent* event)
{
    if (!owner_)
        Raise(__LINE__);
    owner_->DispatchToRoot(event);
}

// Joins the copies to the target in the asset tree; no time link is made here.
void VAssetMediator::CloneChildren(VAsset* source, VAsset* target)
{
    const int32_t count = source->GetAssetChildCount();
    for (int32_t i = 0; i < count; ++i) {
        VAsset* copy = source->GetAssetChild(i)->Clone(true, true);
        target->GetAssetNode().AttachAssetChild(&copy->GetAssetNode());
    }
}

void VAssetMediator::SetAssetTime(VAsset* asset, bool independent)
{
    // Must precede the reparenting below, which reads this flag to choose the time parent of the
    // asset's children.
    asset->GetTimeAspect().SetHasOwnTimeBase(independent);
    asset->BindComponent();
    VTimeAspect* timeParent = asset->GetTimeAspect().GetFirstTimeParent();
    VAsset* parentAsset = VAssetTimeAspect::AssetOf(timeParent);
    if (!parentAsset)
        Raise(__LINE__);
    // The asset returns to the same time parent; what changes is where its descendants hang.
    ReparentTimeSubtree(parentAsset, asset);
}

void VAssetMediator::RelinkTimeSubtree(VAsset* a, VAsset* b)
{
    // Asked anew at each level. The node is attached before its children are visited, since their
    // own search starts from it.
    VTimeAspect* timeOwner = a->GetTimeAspect().GetTimeBaseOwner();
    timeOwner->AttachTimeChild(&b->GetTimeAspect());
    const int32_t count = b->GetAssetChildCount();
    for (int32_t i = 0; i < count; ++i)
        RelinkTimeSubtree(b, b->GetAssetChild(i));
}

// Follows the asset tree and rebuilds the time links on the way. With C below B and B placed under
// A, C goes under B when B has its own time base, otherwise directly under A.
void VAssetMediator::ReparentTimeSubtree(VAsset* a, VAsset* b)
{
    VAssetTimeAspect& bTime = b->GetTimeAspect();
    if (bTime.GetParentCount() > 0)
        bTime.GetFirstTimeParent()->DetachTimeChild(&bTime);
    a->GetTimeAspect().AttachTimeChild(&bTime);
    const int32_t count = b->GetAssetChildCount();
    for (int32_t i = 0; i < count; ++i)
        ReparentTimeSubtree(bTime.HasOwnTimeBase() ? b : a, b->GetAssetChild(i));
}

void VAssetMediator::GetBaseUrl(WideString& url)
{
    if (!owner_)
        Raise(__LINE__);
    owner_->GetBaseUrl(url);
}

std::shared_ptr<DecodedByteAccount> VAssetMediator::GetDecodedByteAccount()
{
    return owner_ ? owner_->GetDecodedByteAccount() : nullptr;
}

VAsset* VAssetMediator::FindAssetByName(const WideString& name) const
{
    // Of several assets of one name, the one of the lowest id.
    VAsset* first = nullptr;
    Guid firstId;
    assets_.ForEach([&](const Guid& id, VAsset* asset) {
        // The id is compared first, so a name is fetched only when the asset could still win. If
        // ids 5, 3 and 9 share the name and come in that order, 5 is taken, 3 replaces it and 9 is
        // passed over.
        if ((!first || id < firstId) && asset->GetName().Equals(name, true)) {
            first = asset;
            firstId = id;
        }
    });
    return first;
}

void VAssetMediator::LinkChildToParent(const Guid& parentId, const Guid& childId)
{
    VAsset* parent = FindAsset(parentId);
    VAsset* child = FindAsset(childId);
    if (parent && child) {
        // Links come from files: a second parent or a cycle is refused, so
        // every walk of the structure ends and meets each asset once.
        if (CanLink(*parent, *child))
            parent->GetAssetNode().AttachAssetChild(&child->GetAssetNode());
        else
            LogOrphan(__LINE__);
        return;
    }
    // An unknown parent costs the child its life: it is unregistered and deleted, so pointers to
    // it are dead after this call. A child refused above stays registered, only without this link.
    LogOrphan(__LINE__);
    if (child) {
        RemoveAsset(child);
        delete child;
    }
}

void VAssetMediator::ReserveChildren(const Guid& parentId, size_t count)
{
    if (VAsset* parent = FindAsset(parentId))
        parent->GetAssetNode().ReserveChildren(count);
}

void VAssetMediator::ReserveTimeChildren(const Guid& contextId, size_t count)
{
    // A context leads to its time owner in two steps: the link table gives an instance id, the
    // registry gives the asset. When either fails, nothing is reserved.
    const Guid* ownerId = timeLinks_.Find(contextId);
    if (VAsset* owner = ownerId ? FindAsset(*ownerId) : nullptr)
        owner->GetTimeAspect().ReserveChildren(count);
}

// Must come before the other calls that name this context, which otherwise find no owner and do
// nothing.
void VAssetMediator::AddTimeLink(const Guid& contextId, const Guid& instanceId)
{
    timeLinks_.Insert(contextId, instanceId);
}

void VAssetMediator::ApplyTimeLink(const Guid& contextId, const Guid& childId, int32_t start, int32_t duration)
{
    const Guid* ownerId = timeLinks_.Find(contextId);
    if (!ownerId)
        return;
    VAsset* child = FindAsset(childId);
    VAsset* owner = FindAsset(*ownerId);
    if (!child || !owner)
        return;
    VAssetTimeAspect& childTime = child->GetTimeAspect();
    // Tested before start and duration are written, so a refused child keeps the times it had.
    // Unknown ids end the call silently, a refusal is logged.
    if (!owner->GetTimeAspect().CanTakeChild(&childTime)) {
        LogOrphan(__LINE__);
        return;
    }
    childTime.SetStart(start);
    childTime.SetDuration(duration);
    owner->GetTimeAspect().AttachAcceptedTimeChild(&childTime);
}

void VAssetMediator::PrefetchLink(const Guid& contextId, const Guid& parentId, VAsset& child) const noexcept
{
    if (VAsset* parent = FindAsset(parentId))
        parent->GetAssetNode().PrefetchChildIndex(&child.GetAssetNode());
    if (const Guid* ownerId = timeLinks_.Find(contextId)) {
        if (VAsset* owner = FindAsset(*ownerId))
            owner->GetTimeAspect().PrefetchChildIndex(&child.GetTimeAspect());
    }
}

void VAssetMediator::RegisterSubtree(VAsset* asset)
{
    AddAsset(asset);
    asset->SetMediator(this);
    const int32_t count = asset->GetAssetChildCount();
    for (int32_t i = 0; i < count; ++i)
        RegisterSubtree(asset->GetAssetChild(i));
}

void VAssetMediator::Clear()
{
    // Children let go of their parents first, in one pass: deleted one by
    // one, each would search its parent's list, which a file can make as
    // long as it likes.
    std::vector<VAsset*> unlinked;
    unlinked.reserve(assets_.Size());
    assets_.ForEach([&](const Guid&, VAsset* asset) { unlinked.push_back(asset); });
    ForEachPrefetchingAhead<VAsset::kTeardownPrefetchSpacing>(
        unlinked, [](VAsset* asset) { asset->UnlinkChildren(); },
        [](const VAsset* asset) __attribute__((always_inline)) { PrefetchObject(asset); });
    unlinked = {};
    // Each asset is unregistered before it is deleted, so what its teardown
    // triggers never finds it again; one that teardown already took away
    // is passed over (and only the table says which are still there).
    std::vector<std::pair<Guid, VAsset*>> listed;
    // Compares the pointer as well as the id and never follows it, because the listed asset may
    // already be deleted.
    const auto registered = [this](const std::pair<Guid, VAsset*>& entry) -> VAsset* {
        VAsset* const* found = assets_.Find(entry.first);
        return found && *found == entry.second ? entry.second : nullptr;
    };
    // Assets registered during the teardown are not in the current list; another round picks them
    // up.
    while (!assets_.Empty()) {
        listed.clear();
        listed.reserve(assets_.Size());
        assets_.ForEach([&](const Guid& id, VAsset* asset) { listed.emplace_back(id, asset); });
        ForEachPrefetchingAhead<VAsset::kTeardownPrefetchSpacing>(
            listed,
            [&](const std::pair<Guid, VAsset*>& entry) {
                if (VAsset* asset = registered(entry)) {
                    assets_.Erase(entry.first);
                    delete asset;
                }
            },
            [](const std::pair<Guid, VAsset*>& entry) __attribute__((always_inline)) { PrefetchObject(entry.second); },
            [&](const std::pair<Guid, VAsset*>& entry) __attribute__((always_inline)) {
                // Checked again at each stage, since a deletion in between may have taken this
                // asset and its members could no longer be read.
                if (const VAsset* asset = registered(entry))
                    asset->PrefetchTeardownParts();
            },
            [&](const std::pair<Guid, VAsset*>& entry) __attribute__((always_inline)) {
                if (const VAsset* asset = registered(entry))
                    asset->PrefetchTeardownValues();
            });
    }
}

void VAssetMediator::PostToRoot(CEvent* event)
{
    std::lock_guard guard(postedLock_);
    posted_.emplace_back(event);
}

// The queue is swapped out under the lock and dispatched after its release, so a handler may post
// again without blocking on the mutex. Such an event waits for the next delivery.
void VAssetMediator::DeliverPostedEvents()
{
    std::vector<RefHolder<CEvent>> events;
    {
        std::lock_guard guard(postedLock_);
        events.swap(posted_);
    }
    for (RefHolder<CEvent>& event : events)
        DispatchToRoot(event.Get());
}

void VAssetMediator::UpdateTime(const Guid& rootId, int32_t frameTime)
{
    VAsset* root = FindAsset(rootId);
    // Without a root or an owner the events stay queued for a later frame.
    if (root && owner_)
        DeliverPostedEvents();
    timeTree_.SetCollectCallbacks(collect_);
    // An id that finds no asset sets a null root, so the tree does not go on with the root of the
    // last frame.
    timeTree_.SetRoot(root ? &root->GetTimeAspect() : nullptr);
    // The list of the last frame lends its storage; a call made from a
    // callback below finds it empty and makes its own.
    std::vector<VTimeAspect*> collected = std::move(collected_);
    collected.clear();
    // Read before the update, so a node that ends during the walk counts too. If the third
    // callback ends a node, the fourth and later ones are not run.
    const uint64_t ends = TimeNodeEnds::Current();
    timeTree_.Update(frameTime, collected);
    // Once a time node went away since the walk began, the list may name
    // it: the callbacks left wait for the next frame.
    for (size_t i = 0; i < collected.size() && TimeNodeEnds::Current() == ends; ++i)
        collected[i]->OnFrame();
    // Replaces whatever list a nested call left here.
    collected_ = std::move(collected);
}
