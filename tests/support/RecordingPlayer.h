/*
 * Overrides the player's methods with short ones that hand their name to Record, which appends it
 * to a shared log. Record returns true, so the same expression also gives the answer, directly or
 * negated. The log is supplied from outside and must not be null, since every recorded call and
 * the destructor use it.
 */
#pragma once
// A player that only keeps a line for each call the control makes, with the
// thread it came on, and hands out the host it was created with. What it
// does not record it answers as an idle player.
#include "tests/support/IdlePlayer.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PlayerHost;

class RecordingPlayer : public IdlePlayer {
public:
    // One line of the log: the name, in some cases followed by arguments, and the thread that made
    // the call.
    struct Call {
        std::string name;
        std::thread::id thread;
    };

    // Every call so far; shared so that a test sees them after the control
    // deleted the player.
    struct Log {
        // Guards all the fields below; mutable so that the const readers can take it. Code that
        // touches the fields directly must lock it too.
        mutable std::mutex lock;
        std::vector<Call> calls;
        // Weak, so that a log kept by a test does not keep the host alive.
        std::weak_ptr<PlayerHost> host;
        // Set by the player's destructor; from then on Host answers null.
        bool deleted = false;
        std::vector<std::string> Names() const;
        std::vector<Call> Calls() const;
        // The host while the player holds it.
        std::shared_ptr<PlayerHost> Host() const;
    };

    // The loads flag decides only what Load answers; LoadStream does not look at it.
    explicit RecordingPlayer(std::shared_ptr<Log> log, bool loads = true) : log_(std::move(log)), loads_(loads) {}
    ~RecordingPlayer() override;

    bool OnCreate(void* reserved, std::shared_ptr<PlayerHost> host) override;
    void Destroy() override { Record("Destroy"); }
    bool SetWindow(void*, const Rect*) override { return Record("SetWindow"); }
    bool Redraw(bool) override { return Record("Redraw"); }
    // Recorded like the rest but answered with false, through the negation.
    bool SetViewportRect(const Rect*) override { return !Record("SetViewportRect"); }
    bool internalCommand(const char16_t*, const char16_t*) override { return Record("internalCommand"); }
    bool ProcessInput(const InputRecord*) override { return !Record("ProcessInput"); }
    // Comes out as 1 each time, because Record returns true.
    int32_t LoadStream(InputStream*, const char16_t*, int32_t) override { return Record("LoadStream") ? 1 : 0; }
    int32_t Load(const char16_t* url, int32_t flags) override;
    void SetBaseUrl(const char16_t*) override { Record("SetBaseUrl"); }
    void SetRenderFlag(const uint8_t*) override { Record("SetRenderFlag"); }
    int32_t SetClientMode(int32_t mode) override;
    bool StartClient() override { return Record("StartClient"); }
    bool StopClient() override { return Record("StopClient"); }
    bool Pause() override { return Record("Pause"); }
    bool Play() override { return Record("Play"); }
    bool Step() override { return Record("Step"); }
    bool Restart() override { return Record("Restart"); }
    // The value behind the pointer is neither read nor written.
    bool ControlOption(int32_t, intptr_t*) override { return Record("ControlOption"); }
    bool PostError(void*) override { return Record("PostError"); }
    bool RegisterInterpreters(IInterpreterRegistry*) override { return Record("RegisterInterpreters"); }
    bool UnregisterInterpreter(IInterpreterRegistry*) override { return Record("UnregisterInterpreter"); }
    void SetScaleMode(int32_t) override { Record("SetScaleMode"); }
    void SetPresentationSize(const Rect*) override { Record("SetPresentationSize"); }
    void SetBorderColor(uint32_t) override { Record("SetBorderColor"); }
    bool ExecuteScript(const char16_t*, int32_t, char16_t*) override { return Record("ExecuteScript"); }
    bool RegisterControllerListener(int32_t, void (*)(int32_t, class RefCounted*, int32_t, void*), void*,
                                    int32_t*) override
    {
        // No id is written and the callback is not kept, so it is never called from here.
        return Record("RegisterControllerListener");
    }
    void UnregisterControllerListener(int32_t) override { Record("UnregisterControllerListener"); }
    // The pixel buffer is left as the caller passed it.
    void ReadPixels(uint8_t*, int32_t, int32_t, int32_t, int32_t) override { Record("ReadPixels"); }

private:
    // Must go on returning true: the overrides above build their answers on it.
    bool Record(std::string name);

    std::shared_ptr<Log> log_;
    const bool loads_;
};
