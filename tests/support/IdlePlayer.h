/*
 * Answers the player interface with constants, so that a fake has to override only the calls its
 * test is about. OnCreate stores the host, which is the only state, and no method here calls
 * another. Playback calls report success, loads answer 0, and the getters with an out pointer set
 * it to null.
 */
#pragma once
// A player without a presentation: every operation answers as such a player
// would, and the host it was created with is kept. The tests' fake players
// derive from it and take over only what they watch.
#include "Core/Player/IPlayer.h"

#include <memory>

class IdlePlayer : public IPlayer {
public:
    // The host the control created the player with.
    std::shared_ptr<PlayerHost> host;

    int32_t GetPlayerId() override { return 1; }
    bool OnCreate(void*, std::shared_ptr<PlayerHost> given) override
    {
        host = std::move(given);
        return true;
    }
    // Leaves `host` set, so a test can still use it after the player was destroyed.
    void Destroy() override {}
    bool SetWindow(void*, const Rect*) override { return true; }
    bool Redraw(bool) override { return true; }
    bool SetViewportRect(const Rect*) override { return false; }
    bool internalCommand(const char16_t*, const char16_t*) override { return false; }
    bool ProcessInput(const InputRecord*) override { return false; }
    // The state is fixed: Pause, Play and the loads do not change it, so a fake whose test follows
    // the state has to keep its own.
    int32_t GetState() override { return kStatePresenting; }
    int32_t LoadStream(InputStream*, const char16_t*, int32_t) override { return 0; }
    // An answer of 0 means that no load began, as HeadlessPlayer::Load also reads it. A fake meant
    // to accept a URL must return another id.
    int32_t Load(const char16_t*, int32_t) override { return 0; }
    std::u16string GetLoadFailure() const override { return {}; }
    void SetBaseUrl(const char16_t*) override {}
    void SetRenderFlag(const uint8_t*) override {}
    int32_t SetClientMode(int32_t) override { return 0; }
    int32_t GetClientMode() override { return 0; }
    bool StartClient() override { return true; }
    bool StopClient() override { return true; }
    bool Pause() override { return true; }
    bool Play() override { return true; }
    bool Step() override { return true; }
    bool Restart() override { return true; }
    bool ControlOption(int32_t, intptr_t*) override { return false; }
    bool PostError(void*) override { return false; }
    bool AlwaysFalse(int32_t) override { return false; }
    bool RegisterInterpreters(IInterpreterRegistry*) override { return false; }
    bool UnregisterInterpreter(IInterpreterRegistry*) override { return false; }
    void SetScaleMode(int32_t) override {}
    void SetPresentationSize(const Rect*) override {}
    void SetBorderColor(uint32_t) override {}
    bool ExecuteScript(const char16_t*, int32_t, char16_t*) override { return true; }
    // Neither keeps the callback nor writes the last argument, so a caller must not read an id
    // from it after the false.
    bool RegisterControllerListener(int32_t, void (*)(int32_t, RefCounted*, int32_t, void*), void*, int32_t*) override
    {
        return false;
    }
    void UnregisterControllerListener(int32_t) override {}
    // `out` is written without a check, so it must not be null.
    void GetPresentationManager(CPresentationManager** out) override { *out = nullptr; }
    void GetComponentFactory(CComponentFactory** out) override { *out = nullptr; }
    void GetValueFactory(CValueFactory** out) override { *out = nullptr; }
    void GetInterpreterRegistry(IInterpreterRegistry** out) override { *out = nullptr; }
    // Leaves the buffer as it was, so the caller gets back whatever it had filled in.
    void ReadPixels(uint8_t*, int32_t, int32_t, int32_t, int32_t) override {}
    int32_t GetPresentationTime() override { return 0; }
    int32_t SetPresentationTime(int32_t) override { return 0; }
};
