#pragma once
// Everything the control thread touches: the queue, the play state, the
// timer, the statistics and the listeners, with the frame loop itself. It
// is shared between its controller and its thread: whichever lets go last
// deletes it, so a thread that would not stop can be left running with all
// it uses still alive.
#include "Core/Controller/ControlClient.h"
#include "Core/Controller/ControllerTiming.h"
#include "Core/Controller/FrameStatistics.h"
#include "Core/Utility/CommandQueue.h"
#include "Core/Utility/Conditional.h"
#include "Core/Utility/CriticalSection.h"
#include "Core/Utility/FrameTimer.h"
#include "Core/Utility/Runnable.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class ControlLoop final : public Runnable {
public:
    enum PlayState : int32_t { kStopped = 1, kPaused = 2, kSingleStep = 3, kPlaying = 4 };
    enum ControlCode : int32_t { kPause = 1, kPlay = 2, kStep = 3, kStop = 4 };
    static constexpr int32_t kControlCommand = -1;
    static constexpr int32_t kMinimumFrameTimeMs = 30;

    using ListenerCallback = void (*)(int32_t type, RefCounted* object, int32_t zero, void* user);

    explicit ControlLoop(ControllerTiming timing);
    // Loops not yet deleted in the process, abandoned ones included.
    static int32_t LiveCount() noexcept;
    // Waits until no loop is left in the process (a loop is deleted once its
    // thread has let go of everything it used); false when the time ran out.
    static bool WaitUntilNoneLive(uint32_t milliseconds);

    // One more owner (the thread, from its start); Release when done.
    void Retain() noexcept { owners_.fetch_add(1, std::memory_order_relaxed); }
    // The last owner deletes the loop.
    void Release() noexcept;

    // The thread is about to start: the client and statistics to use.
    void Prepare(ControlClient* client, FrameStatistics* statistics);
    // The controller lets go of a thread that would not stop: the thread
    // calls its client no more once its current call returns, keeps its
    // statistics to itself, and holds keepAlive until it ends.
    void Abandon(std::shared_ptr<void> keepAlive) noexcept;

    int32_t Run(int32_t argument) override;

    // Queues a command unless the thread has begun to end (until the next
    // Prepare); false when it was not queued. A command queued here is
    // either handed to the client or, when the thread ends first, dropped:
    // a dropped command's completion (CommandCompletion) is told so.
    bool Post(int32_t code, RefCounted* object, void* data);
    CCommandQueue& Queue() noexcept { return queue_; }
    CriticalSection& Lock() noexcept { return lock_; }
    Conditional& StoppedEvent() noexcept { return stopped_; }
    Conditional& StartedEvent() noexcept { return started_; }
    int32_t GetPlayState() const noexcept { return playState_.load(std::memory_order_acquire); }
    void SetPlayState(int32_t state) noexcept { playState_.store(state, std::memory_order_release); }
    bool GetFrameLimiter() const noexcept { return limiter_.load(std::memory_order_relaxed); }
    void SetFrameLimiter(bool on) noexcept { limiter_.store(on, std::memory_order_relaxed); }
    ControlClient* GetClient() const noexcept { return client_.load(std::memory_order_acquire); }
    // The client whose control thread the caller runs on; null on any other
    // thread.
    static ControlClient* RunningClient() noexcept;

    // Under the lock.
    int32_t AddListener(int32_t type, ListenerCallback callback, void* user);
    void RemoveListener(int32_t id);

private:
    struct Listener {
        int32_t id;
        ListenerCallback callback;
        void* user;
    };

    ~ControlLoop();

    void RunFrame();
    void Drain();
    void Handle(int32_t code, RefCounted* object, void* param);
    void ChangePlayState(int32_t subcode);
    void FinishFrame();
    int32_t MeasureFrame();
    void Terminate();
    // Takes every queued command off, completing each as dropped.
    void DropQueued() noexcept;
    FrameStatistics& Statistics() noexcept { return *statistics_.load(std::memory_order_acquire); }

    // Counts the loop as live until every other member is gone.
    struct LiveMark {
        LiveMark();
        ~LiveMark();
    };

    LiveMark live_;
    // What the client handed over when the loop was abandoned; released
    // after the queue's records, once the thread is done.
    std::shared_ptr<void> keepAlive_;
    std::atomic<int32_t> owners_{1};
    ControllerTiming timing_;
    std::atomic<ControlClient*> client_{nullptr};
    std::atomic<FrameStatistics*> statistics_;
    FrameStatistics ownStatistics_;
    Conditional stopped_;
    Conditional started_;
    CriticalSection lock_;
    std::atomic<int32_t> playState_{kStopped};
    FrameTimer timer_;
    CCommandQueue queue_;
    RefHolder<RefCounted> current_;
    std::atomic<bool> limiter_{true};
    std::map<int32_t, std::vector<Listener>> listeners_;
    int32_t listenerCounter_ = 0;
    bool running_ = false;
    // Set when the thread begins to end: later posts are refused. Posts
    // under way are counted so the end drops what they queue.
    std::atomic<bool> closed_{false};
    std::atomic<int32_t> posting_{0};
};
