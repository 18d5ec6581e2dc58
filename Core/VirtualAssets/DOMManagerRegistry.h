#pragma once
// The process-wide registry of the presentations' script worlds (DOM
// managers). Virtual assets tell it when a component appears, goes or
// changes; each manager acts on the assets of its own player.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CEvent;
class VAsset;

class IDOMManager {
public:
    virtual ~IDOMManager() = default;
    virtual void OnAssetCreated(uint32_t playerId, uint32_t typeCode, VAsset* asset) = 0;
    virtual void OnAssetRemoved(uint32_t playerId, uint32_t typeCode, VAsset* asset) = 0;
    virtual void OnAssetUpdated(uint32_t playerId, VAsset* asset) = 0;
    // A component was placed under, or taken from, another; the assets may
    // be null for components without one.
    virtual void OnChildAttached(uint32_t /*playerId*/, VAsset* /*parent*/, VAsset* /*child*/) {}
    virtual void OnChildDetached(uint32_t /*playerId*/, VAsset* /*parent*/, VAsset* /*child*/) {}
    // An event for the script of a behavior component (by its component id):
    // run at once when immediate, else queued for the next tick.
    virtual void OnBehaviorEvent(uint32_t /*playerId*/, int32_t /*assetId*/, CEvent* /*event*/, bool /*immediate*/) {}
};

// Broadcasts call the managers without holding the registry's lock, so a
// manager may wait (a script's dialog) while other threads add and remove
// managers; a manager being called on another thread is removed only once
// that call has returned.
class DOMManagerRegistry {
public:
    static DOMManagerRegistry& Instance();

    // A manager already registered moves to the end.
    void Add(IDOMManager* manager);
    // Safe during a broadcast: a removed manager is not called again.
    void Remove(IDOMManager* manager);

    void Broadcast0(uint32_t playerId, uint32_t typeCode, VAsset* asset);
    void Broadcast1(uint32_t playerId, uint32_t typeCode, VAsset* asset);
    void Broadcast2(uint32_t playerId, VAsset* parent, VAsset* child);
    void Broadcast3(uint32_t playerId, VAsset* parent, VAsset* child);
    void Broadcast5(uint32_t playerId, VAsset* asset);
    void Broadcast6(uint32_t playerId, int32_t assetId, CEvent* event, bool immediate);

private:
    DOMManagerRegistry() = default;
    template <typename Call>
    void Broadcast(Call call);

    struct CallInProgress {
        IDOMManager* manager;
        std::thread::id thread;
    };
    // Under the lock.
    bool IsCalledElsewhere(IDOMManager* manager) const;

    std::mutex lock_;
    std::condition_variable callEnded_;
    // Removed entries become null while a walk is under way and are dropped
    // when the last walk ends.
    std::vector<IDOMManager*> managers_;
    std::vector<CallInProgress> calls_;
    int32_t walks_ = 0;
};
