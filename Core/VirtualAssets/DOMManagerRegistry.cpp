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
    managers_.push_back(manager);
}

void DOMManagerRegistry::Remove(IDOMManager* manager)
{
    std::lock_guard guard(lock_);
    const auto found = std::find(managers_.begin(), managers_.end(), manager);
    if (found == managers_.end())
        return;
    if (walks_ > 0)
        *found = nullptr;
    else
        managers_.erase(found);
}

template <typename Call>
void DOMManagerRegistry::Broadcast(Call call)
{
    std::lock_guard guard(lock_);
    ++walks_;
    try {
        // Indexing, not iterators: managers added during the walk are reached.
        for (size_t i = 0; i < managers_.size(); ++i) {
            if (IDOMManager* manager = managers_[i])
                call(*manager);
        }
    } catch (...) {
        if (--walks_ == 0)
            std::erase(managers_, nullptr);
        throw;
    }
    if (--walks_ == 0)
        std::erase(managers_, nullptr);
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
