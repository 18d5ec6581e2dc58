#pragma once
// A player that keeps what its host asks of it: the input records it is
// given (copied, as the real player copies what it needs), and its plays
// and pauses. Everything else answers as a player without a presentation.
#include "Core/Player/IPlayer.h"

#include <cstdint>
#include <vector>

class InputRecordingPlayer final : public IPlayer {
public:
    struct Input {
        int32_t kind = 0;
        int32_t keyCode = 0;
        char16_t character = 0;
        int32_t shift = 0;
        int32_t x = 0;
        int32_t y = 0;
    };

    std::vector<Input> inputs;
    int32_t plays = 0;
    int32_t pauses = 0;
    // The host the control created the player with.
    PlayerHost* host = nullptr;
    // Whether Play or Pause came last.
    bool playing = false;
    // ProcessInput's answer, and whether it raises instead.
    bool inputAnswer = false;
    bool inputRaises = false;

    int32_t GetPlayerId() override { return 1; }
    bool OnCreate(void*, PlayerHost* created) override
    {
        host = created;
        return true;
    }
    void Destroy() override {}
    bool SetWindow(void*, const Rect*) override { return true; }
    bool Redraw(bool) override { return false; }
    bool SetViewportRect(const Rect*) override { return false; }
    bool internalCommand(const char16_t*, const char16_t*) override { return false; }
    bool ProcessInput(const InputRecord* record) override;
    int32_t GetState() override { return playing ? kStatePresenting : kStatePaused; }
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
    bool Step() override { return false; }
    bool Restart() override { return false; }
    bool ControlOption(int32_t, intptr_t*) override { return false; }
    bool PostError(void*) override { return false; }
    bool AlwaysFalse(int32_t) override { return false; }
    bool RegisterInterpreters(IInterpreterRegistry*) override { return false; }
    bool UnregisterInterpreter(IInterpreterRegistry*) override { return false; }
    void SetScaleMode(int32_t) override {}
    void SetPresentationSize(const Rect*) override {}
    void SetBorderColor(uint32_t) override {}
    bool ExecuteScript(const char16_t*, int32_t, char16_t*) override { return true; }
    bool RegisterControllerListener(int32_t, void (*)(int32_t, class RefCounted*, int32_t, void*), void*,
                                    int32_t*) override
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
