#pragma once
// The script world of one presentation. The presentation creates it with
// its player's script hosts, ticks it once a frame, and destroys and
// recreates it on reset. The script engine behind it comes with the
// scripting subsystem; until then the world keeps its registration and its
// events flag and runs no scripts.
#include "Core/VirtualAssets/DOMManagerRegistry.h"

#include <cstdint>

class CEvent;
class CPresentation;
class IScriptHost;
class IScriptKeyHost;
class IScriptMouseHost;
class IScriptWindowHost;
class IScriptableObject;
class ScriptEngine;

class DOMManager : public IDOMManager {
public:
    DOMManager() = default;
    DOMManager(const DOMManager&) = delete;
    DOMManager& operator=(const DOMManager&) = delete;
    ~DOMManager() override;

    // Joins the process-wide registry; nothing in client mode.
    virtual void CreateScriptWorld(int32_t playerId, CPresentation* presentation, IScriptHost* scriptHost,
                                   IScriptMouseHost* mouseHost, IScriptWindowHost* windowHost,
                                   IScriptKeyHost* keyHost);
    // Leaves the registry; nothing in client mode.
    virtual void DestroyScriptWorld();
    virtual void AddHostObject(IScriptableObject* object);
    virtual void EnableEvents() { eventsEnabled_ = true; }
    virtual void DisableEvents() { eventsEnabled_ = false; }
    // Queued script events, then the onUpdate handlers.
    virtual void OnFrame(CEvent* updateEvent);
    virtual ScriptEngine* GetScriptEngine() { return nullptr; }

    void OnAssetCreated(uint32_t playerId, uint32_t typeCode, VAsset* asset) override;
    void OnAssetRemoved(uint32_t playerId, uint32_t typeCode, VAsset* asset) override;
    void OnAssetUpdated(uint32_t playerId, VAsset* asset) override;

    bool AreEventsEnabled() const { return eventsEnabled_; }
    bool IsRegistered() const { return registered_; }
    int32_t GetPlayerId() const { return playerId_; }
    CPresentation* GetPresentation() const { return presentation_; }

private:
    int32_t playerId_ = 0;
    CPresentation* presentation_ = nullptr;
    bool eventsEnabled_ = true;
    bool registered_ = false;
};
