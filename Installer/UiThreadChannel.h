#pragma once
// How the installer's worker thread reaches the wizard: a call sent to the
// user interface thread (the thread that made the channel and runs the
// default GLib main context), and the sender waits until it has run. Once
// the wizard has closed the channel, sends return at once and their calls
// never run, so the worker never waits on a window that is gone.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class UiThreadChannel {
public:
    UiThreadChannel();
    ~UiThreadChannel();
    UiThreadChannel(const UiThreadChannel&) = delete;
    UiThreadChannel& operator=(const UiThreadChannel&) = delete;

    // Runs the call on the user interface thread (at once when called
    // there) and waits for it; false when the channel was closed first.
    bool Send(std::function<void()> call);
    // Refuses every later send and frees the senders that wait.
    void Close();
    bool IsUiThread() const { return std::this_thread::get_id() == uiThread_; }

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread::id uiThread_;
};
