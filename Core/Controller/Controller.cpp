#include "Core/Controller/Controller.h"

#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/Swallowing.h"
#include "Core/Controller/CommandCompletion.h"

#include <chrono>
#include <thread>

namespace {
constexpr const char16_t* kControllerSource = u"Core\\Controller\\Controller";
constexpr HRESULT kNoClient = MakeHResult(0x80042905);
constexpr HRESULT kStopTimedOut = MakeHResult(0x8004290D);
} // namespace

CController::CController() : CController(ControllerTiming{}) {}

CController::CController(ControllerTiming timing) : timing_(std::move(timing)), loop_(new ControlLoop(timing_)) {}

CController::~CController()
{
    // A stop that fails has abandoned the thread already; the loop below
    // lives on with it.
    Swallowing([this] { Stop(); });
    if (ControlLoop* const loop = loop_.load())
        loop->Release();
}

bool CController::Start(ControlClient* client, FrameStatistics* statistics, uint32_t* threadId)
{
    if (threadId)
        *threadId = 0;
    ControlLoop* const loop = loop_.load();
    if (!loop)
        return false;
    {
        std::lock_guard hold(loop->Lock());
        const int32_t state = loop->GetPlayState();
        if (state != ControlLoop::kStopped && state != 0)
            return false;
        if (client) {
            loop->Prepare(client, statistics);
            loop->SetPlayState(ControlLoop::kPaused);
            thread_ = std::make_unique<Thread>(loop, 0, false);
            loop->Retain();
            try {
                thread_->Start();
            } catch (...) {
                loop->Release();
                loop->SetPlayState(ControlLoop::kStopped);
                throw;
            }
            controlThread_ = thread_->GetHandle();
            if (threadId)
                *threadId = thread_->GetId();
            return true;
        }
    }
    ThrowQVException(kControllerSource, 664, kNoClient);
}

void CController::Stop()
{
    ControlLoop* const loop = loop_.load();
    if (!loop)
        return;
    // Read without the lock: a frame that hangs holds it, and that is just
    // when stopping must still work.
    const int32_t state = loop->GetPlayState();
    if (state == ControlLoop::kStopped || state == 0)
        return;
    if (OnControlThread())
        ThrowQVException(kControllerSource, 743, kStopTimedOut);
    if (ControlClient* client = loop->GetClient())
        client->OnStopRequested();
    PostControlCommand(ControlLoop::kStop);
    if (loop->StoppedEvent().WaitFor(timing_.stopWaitMs)) {
        if (thread_)
            thread_->Join();
        controlThread_ = std::thread::id();
        return;
    }
    // The thread may have ended without telling (a failure of its own).
    if (thread_ && thread_->JoinFor(0)) {
        loop->SetPlayState(ControlLoop::kStopped);
        controlThread_ = std::thread::id();
    } else {
        QVLogMessage(1, kControllerSource, 739, QVLOG_CONTROLLER,
                     u"\"CONTROLLER: Controller thread did not stop in time; it is left running detached.\"");
        AbandonThread();
    }
    ThrowQVException(kControllerSource, 743, kStopTimedOut);
}

void CController::AbandonThread()
{
    ControlLoop* const loop = loop_.load();
    std::shared_ptr<void> keepAlive;
    if (ControlClient* client = loop->GetClient()) {
        // Without a keep-alive the thread goes on with what it holds.
        Swallowing([&] { keepAlive = client->KeepAliveWhileAbandoned(); });
    }
    loop->Abandon(std::move(keepAlive));
    if (thread_)
        thread_->Detach();
    // Cleared before the release: the thread holds a reference of its own,
    // so a call it makes meanwhile still finds the loop alive.
    loop_ = nullptr;
    loop->Release();
}

bool CController::PostCommand(int32_t code, RefCounted* object, void* param)
{
    ControlLoop* const loop = loop_.load();
    if (!loop || code == ControlLoop::kControlCommand)
        return false;
    const int32_t state = loop->GetPlayState();
    if (state == ControlLoop::kStopped || state == 0)
        return false;
    return loop->Post(code, object, param);
}

bool CController::PostAndWait(int32_t code)
{
    // Its own thread would never take the command while it waits.
    if (OnControlThread())
        return false;
    RefHolder<CommandCompletion> completion(new CommandCompletion);
    if (!PostCommand(code, completion.Get(), nullptr))
        return false;
    return completion->Wait(std::chrono::milliseconds(timing_.commandWaitMs)) ==
           CommandCompletion::Outcome::kDone;
}

bool CController::PostControlCommand(int32_t subcode)
{
    ControlLoop* const loop = loop_.load();
    if (!loop)
        return false;
    // Nobody waits for a control command: it may wait in the queue for the
    // next start.
    return loop->Queue().Post(ControlLoop::kControlCommand, nullptr,
                               reinterpret_cast<void*>(static_cast<intptr_t>(subcode)));
}

int32_t CController::GetPlayState() const
{
    ControlLoop* const loop = loop_.load();
    return loop ? loop->GetPlayState() : static_cast<int32_t>(ControlLoop::kStopped);
}

void CController::RegisterListener(int32_t type, ListenerCallback callback, void* user, int32_t* id)
{
    int32_t given = 0;
    ControlLoop* const loop = loop_.load();
    if (loop && (type == 1 || type == 2)) {
        std::lock_guard hold(loop->Lock());
        given = loop->AddListener(type, callback, user);
    }
    if (id)
        *id = given;
}

void CController::UnregisterListener(int32_t id)
{
    ControlLoop* const loop = loop_.load();
    if (!loop)
        return;
    std::lock_guard hold(loop->Lock());
    loop->RemoveListener(id);
}

bool CController::GetFrameLimiter() const
{
    ControlLoop* const loop = loop_.load();
    return loop && loop->GetFrameLimiter();
}

void CController::SetFrameLimiter(bool on)
{
    if (ControlLoop* const loop = loop_.load())
        loop->SetFrameLimiter(on);
}
