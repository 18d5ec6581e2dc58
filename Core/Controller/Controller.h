#pragma once
// Owns the control thread of one player: posts commands to it, starts it
// paused and stops it. The frame loop itself runs in ControlLoop. Stopping
// never kills the thread: when it does not end in time it is left running
// on its own, detached, with everything it uses, and 0x8004290D is raised.
#include "Core/Controller/ControlLoop.h"
#include "Core/Controller/ControllerTiming.h"
#include "Core/Utility/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

class CController {
public:
    using PlayState = ControlLoop::PlayState;
    using ListenerCallback = ControlLoop::ListenerCallback;

    CController();
    explicit CController(ControllerTiming timing);
    // Stops the thread as Stop does; raises nothing.
    ~CController();
    CController(const CController&) = delete;
    CController& operator=(const CController&) = delete;

    // False unless stopped. Raises 0x80042905 without a client. Null
    // statistics select the controller's own block.
    bool Start(ControlClient* client, FrameStatistics* statistics, uint32_t* threadId);
    bool Pause() { return PostControlCommand(ControlLoop::kPause); }
    bool Play() { return PostControlCommand(ControlLoop::kPlay); }
    bool Step() { return PostControlCommand(ControlLoop::kStep); }
    // Must not be called on the control thread.
    void Stop();

    // False for the control code and while stopped.
    bool PostCommand(int32_t code, RefCounted* object, void* param);
    // Posts the command with a CommandCompletion as its object (the client
    // completes it) and waits for it, at most the command wait; true only
    // when the command was carried out. Never on the control thread.
    bool PostAndWait(int32_t code);
    // Accepted in every play state.
    bool PostControlCommand(int32_t subcode);
    int32_t GetPlayState() const;

    // Only types 1 and 2; another type leaves the id 0.
    void RegisterListener(int32_t type, ListenerCallback callback, void* user, int32_t* id);
    void UnregisterListener(int32_t id);

    bool GetFrameLimiter() const;
    void SetFrameLimiter(bool on);
    // True once a thread that would not stop has been let go.
    bool IsAbandoned() const { return loop_.load() == nullptr; }
    // While another thread holds it, no frame runs. Null once the thread is
    // let go.
    CriticalSection* GetFrameLock() const
    {
        ControlLoop* const loop = loop_.load();
        return loop ? &loop->Lock() : nullptr;
    }

private:
    void AbandonThread();

    bool OnControlThread() const { return controlThread_.load() == std::this_thread::get_id(); }

    ControllerTiming timing_;
    // Atomic: the thread let go goes on calling in while the host clears it.
    std::atomic<ControlLoop*> loop_;
    std::unique_ptr<Thread> thread_;
    // The running (or let go) control thread's id, read by any thread.
    std::atomic<std::thread::id> controlThread_{};
};
