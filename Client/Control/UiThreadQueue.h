#pragma once
// Work handed to the control's UI thread from any thread, run by that
// thread's main loop (the page's GLib main context, the stand-in for the
// control window's message queue). While the queue is closed (no window),
// posts are dropped. Destroying the queue drops what is still pending; it
// must happen on the UI thread.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

typedef struct _GMainContext GMainContext;
typedef struct _GSource GSource;

class UiThreadQueue {
public:
    // Binds to the calling thread's main context.
    UiThreadQueue();
    ~UiThreadQueue();
    UiThreadQueue(const UiThreadQueue&) = delete;
    UiThreadQueue& operator=(const UiThreadQueue&) = delete;

    void Open();
    // Drops what is pending; later posts are dropped too.
    void Close();
    bool IsOpen() const;
    // False when the queue is closed and the work was dropped.
    bool Post(std::function<void()> work);
    // Runs what is pending now, on the UI thread (tests and the page's
    // own loop use the main context instead).
    void RunPending();

private:
    static int Dispatch(void* self);
    void Schedule();

    GMainContext* context_ = nullptr;
    mutable std::mutex lock_;
    std::deque<std::function<void()>> pending_;
    GSource* source_ = nullptr;
    bool open_ = false;
    // Cleared at destruction: a piece of work may end the queue's owner.
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};
