/*
 * Runs the control thread's frames: Prepare sets the client and statistics, Run repeats RunFrame
 * until the play state is stopped, and Terminate then refuses posts, drops what is queued and
 * signals the end. A frame first drains the queue under lock_, where a command goes to the
 * listeners, then the play state, then the client; the resulting state decides whether the frame
 * idles, ticks or ends the loop. Controller and thread share the loop through an owner count.
 */
#include "Core/Controller/ControlLoop.h"

#include "Common/Code/CLocale.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/Swallowing.h"
#include "Core/Controller/CommandCompletion.h"
#include "Core/Utility/Thread.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {
constexpr const char16_t* kControlLoopSource = u"Core\\Controller\\Controller";
constexpr float kAverageWeight = 0.05f;
// Never destroyed: a loop left running may end while the process exits.
struct LiveLoops {
    std::mutex lock;
    std::condition_variable changed;
    int32_t count = 0;
};

LiveLoops& Live()
{
    static LiveLoops* const live = new LiveLoops;
    return *live;
}
thread_local ControlClient* t_runningClient = nullptr;
} // namespace

// timer_ takes its clock from timing_, so timing_ must stay declared before it. Only the address
// of ownStatistics_ is used here, as that member is constructed later.
ControlLoop::ControlLoop(ControllerTiming timing)
    : timing_(std::move(timing)), statistics_(&ownStatistics_), timer_(false, timing_.clock)
{
    if (!timing_.sleep)
        timing_.sleep = [](uint32_t milliseconds) { Thread::Sleep(milliseconds); };
}

ControlLoop::~ControlLoop()
{
    // Nothing is queued once the thread has ended, unless it never ran.
    DropQueued();
}

ControlLoop::LiveMark::LiveMark()
{
    std::lock_guard hold(Live().lock);
    ++Live().count;
}

// live_ is the first member and so the last destroyed: when the count falls, the queue and
// keepAlive_ are already gone.
ControlLoop::LiveMark::~LiveMark()
{
    LiveLoops& live = Live();
    std::lock_guard hold(live.lock);
    --live.count;
    live.changed.notify_all();
}

int32_t ControlLoop::LiveCount() noexcept
{
    std::lock_guard hold(Live().lock);
    return Live().count;
}

bool ControlLoop::WaitUntilNoneLive(uint32_t milliseconds)
{
    LiveLoops& live = Live();
    std::unique_lock hold(live.lock);
    return live.changed.wait_for(hold, std::chrono::milliseconds(milliseconds), [&] { return live.count == 0; });
}

void ControlLoop::Release() noexcept
{
    // fetch_sub answers the count before the decrement: with controller and thread as owners, the
    // first release sees 2 and the second sees 1 and deletes.
    if (owners_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void ControlLoop::Prepare(ControlClient* client, FrameStatistics* statistics)
{
    client_.store(client, std::memory_order_release);
    statistics_.store(statistics ? statistics : &ownStatistics_, std::memory_order_release);
    Statistics().Clear();
    // A thread started again takes commands again.
    closed_.store(false);
}

void ControlLoop::Abandon(std::shared_ptr<void> keepAlive) noexcept
{
    // Stored before the client is cleared, because the thread may already have fetched the old
    // pointer and still be inside a call on it.
    keepAlive_ = std::move(keepAlive);
    client_.store(nullptr, std::memory_order_release);
    statistics_.store(&ownStatistics_, std::memory_order_release);
}

int32_t ControlLoop::AddListener(int32_t type, ListenerCallback callback, void* user)
{
    // Counting starts at 1, which leaves 0 to mean that nothing was registered. One counter serves
    // all types, so RemoveListener needs no type.
    const int32_t id = ++listenerCounter_;
    listeners_[type].push_back(Listener{id, callback, user});
    return id;
}

void ControlLoop::RemoveListener(int32_t id)
{
    for (auto& [type, list] : listeners_) {
        for (auto item = list.begin(); item != list.end(); ++item) {
            if (item->id == id) {
                list.erase(item);
                return;
            }
        }
    }
}

ControlClient* ControlLoop::RunningClient() noexcept
{
    return t_runningClient;
}

int32_t ControlLoop::Run(int32_t)
{
    // Numbers this thread formats or parses never follow the process's
    // locale, whatever the host set.
    CLocaleScope locale;
    t_runningClient = GetClient();
    try {
        if (t_runningClient)
            t_runningClient->OnThreadStarted();
        QVLogMessage(1, kControlLoopSource, 92, QVLOG_CONTROLLER,
                     u"\"CONTROLLER: CController::InitializeControlThread: Starting control thread\"");
        started_.Signal();
        running_ = true;
        while (running_)
            RunFrame();
        Terminate();
    } catch (...) {
        QVLogMessage(1, kControlLoopSource, 638, QVLOG_CONTROLLER,
                     u"\"CONTROLLER: CController::ControlHandler: Critical Failure - exception\"");
    }
    t_runningClient = nullptr;
    // Gives back the reference taken for the thread at its start. This may delete the loop, so no
    // member may be touched afterwards.
    Release();
    return 0;
}

void ControlLoop::RunFrame()
{
    bool waitFailed = false;
    try {
        Statistics().frameStart = timer_.GetElapsedMs();
        std::unique_lock hold(lock_);
        Drain();
        ControlClient* client = GetClient();
        switch (GetPlayState()) {
        case kPaused:
            // Neither the idle call nor the wait may hold the frame lock, or registering a
            // listener would block for the whole pause.
            hold.unlock();
            // The frame ends before the thread goes idle: whoever reads the
            // statistics during a pause sees the paused frame, not the last
            // played one, without waiting for the next command.
            FinishFrame();
            if (client)
                Swallowing([&] { client->OnIdle(); });
            try {
                queue_.GetWakeEvent().Wait();
            } catch (...) {
                waitFailed = true;
                throw;
            }
            return;
        case kSingleStep:
            if (client)
                Swallowing([&] { client->OnTick(); });
            // Set before FinishFrame, so a stepped frame measures as 0 and is not padded by the
            // limiter.
            SetPlayState(kPaused);
            break;
        case kPlaying:
            if (client)
                Swallowing([&] { client->OnTick(); });
            break;
        default:
            running_ = false;
            break;
        }
        if (hold)
            hold.unlock();
        FinishFrame();
    } catch (...) {
        // A wait that keeps failing must not spin the thread.
        if (waitFailed)
            Swallowing([&] { timing_.sleep(1); });
    }
}

void ControlLoop::Drain()
{
    bool stepped = false;
    for (;;) {
        // Also runs on the way out, so the last command's object is not held through the tick or
        // the idle wait.
        current_.Release();
        if (stepped || queue_.IsEmpty())
            return;
        int32_t code = 0;
        RefCounted* object = nullptr;
        void* param = nullptr;
        queue_.Get(code, &object, param);
        // current_ keeps the object alive while its handlers run; the reference that came with Get
        // is given up just below.
        current_ = object;
        if (object)
            object->Release();
        // A step ends the drain even if commands remain, so its tick runs before they do: two
        // queued steps while paused give two ticks, not one.
        stepped = code == kControlCommand && reinterpret_cast<intptr_t>(param) == kStep;
        Swallowing([&] { Handle(code, current_.Get(), param); });
    }
}

void ControlLoop::Handle(int32_t code, RefCounted* object, void* param)
{
    const auto found = listeners_.find(2);
    if (found != listeners_.end()) {
        // Copied, so a listener that adds or removes listeners does not disturb this walk; one
        // removed meanwhile is still called this time.
        const std::vector<Listener> listeners = found->second;
        for (const Listener& listener : listeners)
            Swallowing([&] { listener.callback(2, object, 0, listener.user); });
    }
    if (code == kControlCommand)
        ChangePlayState(static_cast<int32_t>(reinterpret_cast<intptr_t>(param)));
    // Fetched after the listeners ran, so an abandon in the meantime is noticed. Control commands
    // arrive here too, with the play state already changed.
    if (ControlClient* client = GetClient())
        client->OnCommand(code, object, param);
}

void ControlLoop::ChangePlayState(int32_t subcode)
{
    // Requests that do not fit the current state are ignored, such as a step while playing; only a
    // stop is accepted from every state.
    const int32_t state = GetPlayState();
    switch (subcode) {
    case kPause:
        if (state == kPlaying) {
            SetPlayState(kPaused);
            QVLogMessage(1, kControlLoopSource, 151, QVLOG_CONTROLLER, u"\"CONTROLLER: OnPauseEvent::PLAYSTATE_PAUSE\"");
        }
        break;
    case kPlay:
        if (state == kPaused || state == kSingleStep) {
            SetPlayState(kPlaying);
            QVLogMessage(1, kControlLoopSource, 169, QVLOG_CONTROLLER, u"\"CONTROLLER: OnPauseEvent::PLAYSTATE_PLAY\"");
        }
        break;
    case kStep:
        if (state == kPaused)
            SetPlayState(kSingleStep);
        break;
    case kStop:
        SetPlayState(kStopped);
        break;
    default:
        break;
    }
}

int32_t ControlLoop::MeasureFrame()
{
    const int32_t elapsed = timer_.GetElapsedMs() - Statistics().frameStart;
    // Paused and stepped frames count as 0, as does a clock that ran backwards.
    return elapsed < 0 || GetPlayState() != kPlaying ? 0 : elapsed;
}

void ControlLoop::FinishFrame()
{
    int32_t frameTime = MeasureFrame();
    // A frame of 12 ms sleeps 18 more to reach 30. It is then measured again, so the statistics
    // include the sleep.
    if (GetFrameLimiter() && frameTime > 0 && frameTime < kMinimumFrameTimeMs)
        timing_.sleep(static_cast<uint32_t>(kMinimumFrameTimeMs - frameTime));
    FrameStatistics& statistics = Statistics();
    statistics.frameCount = statistics.frameCount + 1;
    frameTime = MeasureFrame();
    statistics.frameTime = frameTime;
    // Moves a twentieth of the way to the new value: an average of 20 and a frame of 30 give 20.5.
    statistics.averageFrameTime =
        statistics.averageFrameTime + (static_cast<float>(frameTime) - statistics.averageFrameTime) * kAverageWeight;
    // Guards the division, and keeps the last rate standing through a pause. A frame of 30 ms
    // gives a rate of 33.
    if (frameTime != 0) {
        const int32_t rate = 1000 / frameTime;
        statistics.frameRate = rate;
        statistics.averageFrameRate =
            statistics.averageFrameRate + (static_cast<float>(rate) - statistics.averageFrameRate) * kAverageWeight;
    }
}

bool ControlLoop::Post(int32_t code, RefCounted* object, void* data)
{
    // Counted before the check: the end either sees this post under way and
    // drops what it queues, or this post sees the end and queues nothing.
    posting_.fetch_add(1);
    bool posted = false;
    try {
        if (!closed_.load())
            posted = queue_.Post(code, object, data);
    } catch (...) {
        // Without this a failed post would stay counted and Terminate would loop for ever.
        posting_.fetch_sub(1);
        throw;
    }
    posting_.fetch_sub(1);
    return posted;
}

void ControlLoop::DropQueued() noexcept
{
    Swallowing([&] {
        while (!queue_.IsEmpty()) {
            int32_t code = 0;
            RefCounted* object = nullptr;
            void* param = nullptr;
            queue_.Get(code, &object, param);
            // Holds the object past the release below, until its completion has been told.
            RefHolder<RefCounted> dropped(object);
            if (object)
                object->Release();
            if (CommandCompletion* completion = CommandCompletion::Of(dropped.Get()))
                completion->Dropped();
        }
    });
}

void ControlLoop::Terminate()
{
    current_.Release();
    closed_.store(true);
    // A post that passed the check before the close may still be queueing
    // (or waiting for room, which the drop makes).
    for (;;) {
        DropQueued();
        if (posting_.load() > 0) {
            std::this_thread::yield();
            continue;
        }
        // A post may have queued between the drop and the count check, so the queue is looked at
        // once more. If that look fails, empty stays true and the thread still ends.
        bool empty = true;
        Swallowing([&] { empty = queue_.IsEmpty(); });
        if (empty)
            break;
    }
    QVLogMessage(1, kControlLoopSource, 129, QVLOG_CONTROLLER,
                 u"\"CONTROLLER: CController::TerminateControlThread: Stopping control thread\"");
    // Signalled last: the controller's Stop waits for this before it joins the thread.
    stopped_.Signal();
}
