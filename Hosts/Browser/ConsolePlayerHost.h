#pragma once
// The interim host's side of the player: it prints what the player tells it
// and lets the host's thread wait for a presentation to come up, for a
// number of frames, or for a failure.
#include "Core/Player/PlayerHost.h"
#include "Hosts/Browser/HostInputState.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>

// What scripts are answered when they ask the user.
struct ScriptAnswers {
    bool confirm = false;
    std::string prompt;
};

class ConsolePlayerHost : public PlayerHost {
public:
    using Answers = ScriptAnswers;

    explicit ConsolePlayerHost(std::ostream& out, Answers answers = {}) : out_(out), answers_(std::move(answers)) {}

    bool GetHostInfo(IScriptableObject** info) override;
    bool Notify(int32_t type, int32_t value) override;
    void LoadProgress(int32_t state, const char16_t* text, int32_t done, int32_t total) override;
    void SetFatalError(HRESULT code, int32_t messageId, const char16_t* text, const char16_t* file,
                       int32_t line) override;
    // What scripts say: one line each, printed; navigation is printed only.
    void Alert(const char16_t* text) override;
    void DebugOutput(const char16_t* text) override;
    bool OpenUrl(const char16_t* url, int32_t flags, const char16_t* target, const char16_t* postData,
                 const char16_t* headers) override;
    void ExternalCommand(const char16_t* command, const char16_t* parameter) override;
    void ScriptError(int32_t number, int32_t, const char16_t* message, const char16_t* file, int32_t,
                     int32_t line) override;
    bool Confirm(const char16_t* text) override;
    // The pointer and the keys as the window last told them.
    bool GetCursorPos(int32_t* x, int32_t* y) override;
    bool GetKeyState(int32_t key) override { return input_.IsKeyDown(key); }
    HostInputState& Input() { return input_; }
    // The player's cursor number (0 to 14; any other changes nothing), for
    // the window's thread to show.
    bool SetCursor(int32_t cursor) override;
    int32_t GetCursor() const { return cursor_; }
    void Prompt(const char16_t* text, const char16_t* defaultText, int32_t capacity, char16_t* buffer) override;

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
    // One line as it stands, whatever its length.
    void PrintLine(const std::string& line) const;

    std::ostream& out_;
    const Answers answers_;
    // Script lines may come from the control thread while the host prints.
    mutable std::mutex printLock_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    Status status_;
    HostInputState input_;
    std::atomic<int32_t> cursor_{0};
};
