#pragma once
// A player host that keeps every call it receives, from any thread.
#include "Core/Player/PlayerHost.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RecordingPlayerHost : public PlayerHost {
public:
    struct FatalError {
        HRESULT code;
        int32_t messageId;
        bool textGiven;
        int32_t line;
    };

    struct LoadFailure {
        HRESULT code;
        std::string url;
        std::string cause;
        // Progress reports made before it.
        size_t progressBefore;
    };

    struct Progress {
        int32_t state;
        int32_t done;
        int32_t total;
        bool operator==(const Progress&) const = default;
    };

    // Answers the container given to SetHostInfo; none before.
    bool GetHostInfo(std::shared_ptr<IScriptableObject>* info) override;
    void SetHostInfo(std::shared_ptr<IScriptableObject> info);
    // Answers the cursor set with SetCursorPosition, in client coordinates.
    bool GetCursorPos(int32_t* x, int32_t* y) override;
    void LoadProgress(int32_t state, const char16_t* text, int32_t done, int32_t total) override;
    void LoadFailed(HRESULT code, const char16_t* url, const char16_t* cause) override;
    std::vector<LoadFailure> LoadFailures() const;
    bool Notify(int32_t type, int32_t value) override;
    bool SetCursor(int32_t cursor) override;
    void SetFatalError(HRESULT code, int32_t messageId, const char16_t* text, const char16_t* file,
                       int32_t line) override;

    std::vector<std::pair<int32_t, int32_t>> Notices() const;
    int32_t CountNotices(int32_t type) const;
    std::vector<FatalError> FatalErrors() const;
    std::vector<int32_t> Cursors() const;
    std::vector<Progress> ProgressReports() const;
    // Reports that carried a non-empty text.
    int32_t CountProgressTexts() const;
    void SetCursorPosition(int32_t x, int32_t y);

    // What scripts said: "output: TEXT", "alert: TEXT", "script error N: TEXT".
    void DebugOutput(const char16_t* text) override;
    void Alert(const char16_t* text) override;
    void ScriptError(int32_t number, int32_t, const char16_t* message, const char16_t* file, int32_t,
                     int32_t line) override;
    std::vector<std::string> ScriptLines() const;
    // The thread of the last script line.
    std::thread::id ScriptThread() const;
    // Run inside Alert, on the caller's thread, before it returns.
    std::function<void()> onAlert;

private:
    mutable std::mutex lock_;
    std::vector<std::pair<int32_t, int32_t>> notices_;
    std::vector<FatalError> fatalErrors_;
    std::vector<int32_t> cursors_;
    std::vector<Progress> progress_;
    std::vector<LoadFailure> loadFailures_;
    int32_t progressTexts_ = 0;
    std::vector<std::string> scriptLines_;
    std::thread::id scriptThread_;
    int32_t cursorX_ = -1;
    int32_t cursorY_ = -1;
    std::shared_ptr<IScriptableObject> hostInfo_;
};
