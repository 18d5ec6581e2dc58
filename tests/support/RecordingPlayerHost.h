#pragma once
// A player host that keeps every call it receives, from any thread.
#include "Core/Player/PlayerHost.h"

#include <mutex>
#include <vector>

class RecordingPlayerHost : public PlayerHost {
public:
    struct FatalError {
        HRESULT code;
        int32_t messageId;
        bool textGiven;
        int32_t line;
    };

    bool GetHostInfo(IScriptableObject** info) override;
    bool Notify(int32_t type, int32_t value) override;
    bool SetCursor(int32_t cursor) override;
    void SetFatalError(HRESULT code, int32_t messageId, const char16_t* text, const char16_t* file,
                       int32_t line) override;

    std::vector<std::pair<int32_t, int32_t>> Notices() const;
    int32_t CountNotices(int32_t type) const;
    std::vector<FatalError> FatalErrors() const;
    std::vector<int32_t> Cursors() const;

private:
    mutable std::mutex lock_;
    std::vector<std::pair<int32_t, int32_t>> notices_;
    std::vector<FatalError> fatalErrors_;
    std::vector<int32_t> cursors_;
};
