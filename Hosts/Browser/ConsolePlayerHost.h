#pragma once
// The interim host's side of the player: it prints what the player tells it
// and lets the host's thread wait for a presentation to come up, for a
// number of frames, or for a failure.
#include "Core/Player/PlayerHost.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>

class ConsolePlayerHost : public PlayerHost {
public:
    explicit ConsolePlayerHost(std::ostream& out) : out_(out) {}

    bool GetHostInfo(IScriptableObject** info) override;
    bool Notify(int32_t type, int32_t value) override;
    void LoadProgress(int32_t state, const char16_t* text, int32_t done, int32_t total) override;
    void SetFatalError(HRESULT code, int32_t messageId, const char16_t* text, const char16_t* file,
                       int32_t line) override;

    struct Status {
        int32_t activeId = 0;
        // Frames drawn since the presentation became active.
        int64_t frames = 0;
        HRESULT loadFailure = 0;
        HRESULT fatalError = 0;
        bool Failed() const { return loadFailure < 0 || fatalError < 0; }
    };
    Status GetStatus() const;
    // True once the condition holds; false when the time ran out first.
    bool WaitFor(const std::function<bool(const Status&)>& condition, std::chrono::milliseconds limit);

private:
    void Print(const char* format, ...) const;

    std::ostream& out_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    Status status_;
};
