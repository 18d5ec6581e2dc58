/*
 * Keeps a list of managers and passes each notification to them in list order. The public
 * broadcasts differ only in the manager method they call; one template does the walking, taking
 * the lock for its bookkeeping and releasing it around each call. Two shared records make that
 * workable: the count of walks decides whether entries may be erased, and the list of calls in
 * progress tells a removal what to wait for.
 */
#include "Core/VirtualAssets/DOMManagerRegistry.h"

#include <algorithm>

DOMManagerRegistry& DOMManagerRegistry::Instance()
{
    // Never destroyed: a control thread left running may still use it
    // while the process exits.
    static DOMManagerRegistry* const registry = new DOMManagerRegistry;
    return *registry;
}

void DOMManagerRegistry::Add(IDOMManager* manager)
{
    std::lock_guard guard(lock_);
    const auto found = std::find(managers_.begin(), managers_.end(), manager);
    if (found != managers_.end()) {
        // A walk keeps its positions: the old place is emptied, not erased.
        if (walks_ > 0)
            *found = nullptr;
        else
            managers_.erase(found);
    }
    // A manager that adds itself again while being called is reached a second time by the same
    // walk: from [A, B] with A at index 0, the list becomes [null, B, A], and index 2 calls A
    // again.
    managers_.push_back(manager);
}

bool DOMManagerRegistry::IsCalledElsewhere(IDOMManager* manager) const
{
    // Calls on the asking thread don't count, so a manager can remove itself from inside its own
    // callback without waiting for itself forever.
    const std::thread::id self = std::this_thread::get_id();
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const CallInProgress& call) { return call.manager == manager && call.thread != self; });
}

void DOMManagerRegistry::Remove(IDOMManager* manager)
{
    std::unique_lock guard(lock_);
    const auto found = std::find(managers_.begin(), managers_.end(), manager);
    if (found == managers_.end())
        return;
    if (walks_ > 0)
        *found = nullptr;
    else
        managers_.erase(found);
    // The manager may go once this returns: no other thread may be inside it.
    callEnded_.wait(guard, [&] { return !IsCalledElsewhere(manager); });
}

template <typename Call>
void DOMManagerRegistry::Broadcast(Call call)
{
    std::unique_lock guard(lock_);
    ++walks_;
    const auto endCall = [&](IDOMManager* manager) {
        // Nested broadcasts can leave several equal entries for one manager and thread; exactly
        // one goes for each call that ends, and which one makes no difference.
        const auto mine = std::find_if(calls_.begin(), calls_.end(), [&](const auto& entry) {
            return entry.manager == manager && entry.thread == std::this_thread::get_id();
        });
        if (mine != calls_.end())
            calls_.erase(mine);
        callEnded_.notify_all();
    };
    const auto endWalk = [&] {
        if (--walks_ == 0)
            std::erase(managers_, nullptr);
    };
    // Indexing, not iterators: managers added during the walk are reached.
    for (size_t i = 0; i < managers_.size(); ++i) {
        // Copied while the lock is held, because an add during the call may reallocate the list.
        IDOMManager* manager = managers_[i];
        if (!manager)
            continue;
        // Recorded before the lock is released, so that a removal on another thread sees the call
        // and waits for it.
        calls_.push_back({manager, std::this_thread::get_id()});
        guard.unlock();
        try {
            call(*manager);
        } catch (...) {
            // The bookkeeping needs the lock again; without this cleanup a throwing manager would
            // leave removals waiting and null entries never dropped.
            guard.lock();
            endCall(manager);
            endWalk();
            throw;
        }
        guard.lock();
        endCall(manager);
    }
    endWalk();
}

void DOMManagerRegistry::Broadcast0(uint32_t playerId, uint32_t typeCode, VAsset* asset)
{
    Broadcast([&](IDOMManager& manager) { manager.OnAssetCreated(playerId, typeCode, asset); });
}

void DOMManagerRegistry::Broadcast1(uint32_t playerId, uint32_t typeCode, VAsset* asset)
{
    Broadcast([&](IDOMManager& manager) { manager.OnAssetRemoved(playerId, typeCode, asset); });
}

void DOMManagerRegistry::Broadcast2(uint32_t playerId, VAsset* parent, VAsset* child)
{
    Broadcast([&](IDOMManager& manager) { manager.OnChildAttached(playerId, parent, child); });
}

void DOMManagerRegistry::Broadcast3(uint32_t playerId, VAsset* parent, VAsset* child)
{
    Broadcast([&](IDOMManager& manager) { manager.OnChildDetached(playerId, parent, child); });
}

void DOMManagerRegistry::Broadcast6(uint32_t playerId, int32_t assetId, CEvent* event, bool immediate)
{
    Broadcast([&](IDOMManager& manager) { manager.OnBehaviorEvent(playerId, assetId, event, immediate); });
}

void DOMManagerRegistry::Broadcast5(uint32_t playerId, VAsset* asset)
{
    Broadcast([&](IDOMManager& manager) { manager.OnAssetUpdated(playerId, asset); });
}
