#pragma once
// The script world of a presentation whose owner runs no scripts (tests of
// the presentation alone, tools): it keeps its registration and its events
// flag and runs nothing.
#include "Core/Presentation/IScriptWorld.h"

class InertScriptWorld : public IScriptWorld {
public:
    InertScriptWorld() = default;
    InertScriptWorld(const InertScriptWorld&) = delete;
    InertScriptWorld& operator=(const InertScriptWorld&) = delete;
    ~InertScriptWorld() override;

    // Joins the process-wide registry; nothing in client mode.
    void CreateScriptWorld(int32_t playerId, CPresentation* presentation, IScriptHost* scriptHost,
                           IScriptMouseHost* mouseHost, IScriptWindowHost* windowHost,
                           IScriptKeyHost* keyHost) override;
    // Leaves the registry; nothing in client mode.
    void DestroyScriptWorld() override;
    void AddHostObject(IScriptableObject*) override {}
    void EnableEvents() override { eventsEnabled_ = true; }
    void DisableEvents() override { eventsEnabled_ = false; }
    void OnFrame(CEvent*) override {}
    bool EvaluateScriptlet(const WideString&, bool*, WideString*) override { return true; }
    ScriptEngine* GetScriptEngine() override { return nullptr; }

    void OnAssetCreated(uint32_t, uint32_t, VAsset*) override {}
    void OnAssetRemoved(uint32_t, uint32_t, VAsset*) override {}
    void OnAssetUpdated(uint32_t, VAsset*) override {}

    bool AreEventsEnabled() const override { return eventsEnabled_; }
    bool IsRegistered() const override { return registered_; }
    int32_t GetPlayerId() const override { return playerId_; }
    CPresentation* GetPresentation() const override { return presentation_; }

private:
    int32_t playerId_ = 0;
    CPresentation* presentation_ = nullptr;
    bool eventsEnabled_ = true;
    bool registered_ = false;
};
