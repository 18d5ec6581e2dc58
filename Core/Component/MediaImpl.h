#pragma once
// How a component drives a media backend without blocking the control
// thread: commands that may take time are queued and run one after another
// on the caller's worker thread, and each names an event that the listeners
// registered under that name hear once it has run (on the worker thread).
// Destruction stops the worker first, dropping the commands that never ran,
// and only then lets the listeners and the backend go.
//
// The backend offers Play, Pause, Stop, PauseOnce, ClearPausedOnce,
// WasRunningWhenPausedOnce, Initialize, Uninitialize, Seek, SetStartOffset,
// ShowFrame, Load, ShowPropertyPages, Update (true when the media has played
// to its end) and its volume, balance, run and loop settings, IsLoaded and
// HasFailed, and Interrupt and EndInterrupt.
#include "Common/Code/WideString.h"
#include "Core/Component/AsyncCaller.h"
#include "Core/Component/Messaging.h"

#include <atomic>
#include <cstdint>
#include <utility>

template <typename Backend, typename Caller = CAsyncCaller, typename Messaging = CMessaging>
class CMediaImpl : public Caller, public Messaging {
public:
    template <typename... BackendArguments>
    explicit CMediaImpl(BackendArguments&&... arguments) : backend_(std::forward<BackendArguments>(arguments)...)
    {
    }
    ~CMediaImpl() override { Caller::StopWorker(); }

    void Play() { Command(&CMediaImpl::DoPlay, u"Play"); }
    void Pause() { Command(&CMediaImpl::DoPause, u"Pause"); }
    void Stop() { Command(&CMediaImpl::DoStop, u"Stop"); }
    void PauseOnce()
    {
        Caller::Queue([this] { backend_.PauseOnce(); });
    }
    void ResumeIfRunning()
    {
        Caller::Queue([this] {
            const bool wasRunning = backend_.WasRunningWhenPausedOnce();
            backend_.ClearPausedOnce();
            if (wasRunning)
                backend_.Play();
        });
    }
    void Initialize() { Command(&CMediaImpl::DoInitialize, u"Initialize"); }
    void Uninitialize()
    {
        Caller::Queue([this] { DoUninitialize(); });
    }
    void Seek(float seconds)
    {
        Caller::Queue([this, seconds] {
            backend_.Seek(seconds);
            Tell(u"Seek");
        });
    }
    void SetStartOffset(float seconds) { backend_.SetStartOffset(seconds); }
    void ShowFrame(float seconds)
    {
        Caller::Queue([this, seconds] {
            backend_.ShowFrame(seconds);
            Tell(u"ShowFrame");
        });
    }
    void Load(const WideString& url)
    {
        Caller::Queue([this, url] {
            backend_.Load(url);
            Tell(u"Load");
        });
    }
    void ShowPropertyPages() { backend_.ShowPropertyPages(); }
    // Drops the commands that have not started.
    void AbandonQueued()
    {
        Caller::DropQueued();
        // A dropped update never cleared its mark.
        updateQueued_.store(false);
    }
    // Abandons the load or the read that the worker blocks in, and fails the
    // loads queued so far; neither tells its listeners. Commands queued
    // afterwards run as usual.
    void Interrupt()
    {
        interruptions_.fetch_add(1);
        backend_.Interrupt();
        Caller::Queue([this] {
            backend_.EndInterrupt();
            interruptions_.fetch_sub(1);
        });
    }
    // On the caller's thread.
    void Update(int32_t time)
    {
        if (backend_.Update(time))
            Messaging::FireEvent(u"NotifyComplete");
    }
    // Once a frame: while an update waits behind a slow command (a load of a
    // stalled stream), later frames only move its time, so the queue never
    // grows with the frames.
    void QueueUpdate(int32_t time)
    {
        updateTime_.store(time);
        if (updateQueued_.exchange(true))
            return;
        Caller::Queue([this] {
            updateQueued_.store(false);
            Update(updateTime_.load());
        });
    }

    void DoPlay() { backend_.Play(); }
    void DoPause() { backend_.Pause(); }
    void DoStop() { backend_.Stop(); }
    void DoInitialize() { backend_.Initialize(); }
    void DoUninitialize() { backend_.Uninitialize(); }

    Backend& GetBackend() noexcept { return backend_; }

private:
    void Command(void (CMediaImpl::*body)(), const char16_t* eventName)
    {
        Caller::Queue([this, body, eventName] {
            (this->*body)();
            Tell(eventName);
        });
    }
    // An interrupted command's end is nobody's news.
    void Tell(const char16_t* eventName)
    {
        if (interruptions_.load() == 0)
            Messaging::FireEvent(eventName);
    }

    Backend backend_;
    std::atomic<bool> updateQueued_{false};
    // Interrupts whose commands queued before them have not all run.
    std::atomic<int32_t> interruptions_{0};
    std::atomic<int32_t> updateTime_{0};
};
