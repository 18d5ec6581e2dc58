#pragma once
// A player that does nothing but keep a paused or playing state and a line
// for each call that acts, for tests of the control's side.
#include "Core/Player/IPlayer.h"

#include <string>
#include <vector>

class ScriptedPlayer final : public IPlayer {
public:
    ScriptedPlayer() = default;
    ~ScriptedPlayer() override = default;

    std::vector<std::string> calls;
    int32_t state = kStatePresenting;
    // What ControlOption answers.
    bool optionAnswer = true;
    // The host the control gave.
    PlayerHost* host = nullptr;

    int32_t GetPlayerId() override { return 1; }
    bool OnCreate(void*, PlayerHost* given) override
    {
        host = given;
        return true;
    }
    void Destroy() override {}
    bool SetWindow(void*, const Rect*) override { return true; }
    bool Redraw(bool) override { return true; }
    bool SetViewportRect(const Rect* rect) override;
    bool internalCommand(const char16_t*, const char16_t*) override { return false; }
    bool ProcessInput(const InputRecord*) override { return false; }
    int32_t GetState() override { return state; }
    int32_t LoadStream(InputStream*, const char16_t*, int32_t) override { return 0; }
    int32_t Load(const char16_t*, int32_t) override { return 0; }
    void SetBaseUrl(const char16_t*) override {}
    void SetRenderFlag(const uint8_t*) override {}
    int32_t SetClientMode(int32_t) override { return 0; }
    int32_t GetClientMode() override { return 0; }
    bool StartClient() override { return true; }
    bool StopClient() override { return true; }
    bool Pause() override;
    bool Play() override;
    bool Step() override { return true; }
    bool Restart() override;
    bool ControlOption(int32_t option, intptr_t* value) override;
    bool PostError(void*) override { return false; }
    bool AlwaysFalse(int32_t) override { return false; }
    bool RegisterInterpreters(IInterpreterRegistry*) override { return false; }
    bool UnregisterInterpreter(IInterpreterRegistry*) override { return false; }
    void SetScaleMode(int32_t) override {}
    void SetPresentationSize(const Rect*) override {}
    void SetBorderColor(uint32_t) override {}
    bool ExecuteScript(const char16_t*, int32_t, char16_t*) override { return true; }
    bool RegisterControllerListener(int32_t, void (*)(int32_t, RefCounted*, int32_t, void*), void*, int32_t*) override
    {
        return false;
    }
    void UnregisterControllerListener(int32_t) override {}
    void GetPresentationManager(CPresentationManager** out) override { *out = nullptr; }
    void GetComponentFactory(CComponentFactory** out) override { *out = nullptr; }
    void GetValueFactory(CValueFactory** out) override { *out = nullptr; }
    void GetInterpreterRegistry(IInterpreterRegistry** out) override { *out = nullptr; }
    void ReadPixels(uint8_t*, int32_t, int32_t, int32_t, int32_t) override {}
    int32_t GetPresentationTime() override { return 0; }
    int32_t SetPresentationTime(int32_t) override { return 0; }
};
