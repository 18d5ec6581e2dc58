#pragma once
// Forwards to the player's host once one is set; without one every call is
// harmless and answers false. The host is counted: each call holds it for
// as long as it runs, so Detach never waits for a call in progress (one
// stuck in the host, a dialog nobody answers, would hold up a stop without
// bound) and the host outlives a call that returns after the player let go.
#include "Core/Player/PlayerHost.h"

#include <memory>
#include <mutex>

class PlayerHostProxy : public PlayerHost {
public:
    void SetHost(std::shared_ptr<PlayerHost> host) noexcept
    {
        std::lock_guard hold(lock_);
        host_.swap(host);
    }
    std::shared_ptr<PlayerHost> GetHost() const noexcept
    {
        std::lock_guard hold(lock_);
        return host_;
    }
    // No call starts after this returns; one in progress ends on its own.
    void Detach() noexcept { SetHost(nullptr); }

    void Alert(const char16_t* text) override
    {
        if (const std::shared_ptr<PlayerHost> host = GetHost())
            host->Alert(text);
    }
    void DebugOutput(const char16_t* text) override
    {
        if (const std::shared_ptr<PlayerHost> host = GetHost())
            host->DebugOutput(text);
    }
    void Beep() override
    {
        if (const std::shared_ptr<PlayerHost> host = GetHost())
            host->Beep();
    }
    bool OpenUrl(const char16_t* url, int32_t flags, const char16_t* target, const char16_t* postData,
                 const char16_t* headers) override
    {
        const std::shared_ptr<PlayerHost> host = GetHost();
        return host && host->OpenUrl(url, flags, target, postData, headers);
    }
    bool Notify(int32_t type, int32_t value) override
    {
        const std::shared_ptr<PlayerHost> host = GetHost();
        return host && host->Notify(type, value);
    }
    bool Reserved5(int32_t a, int32_t b, int32_t c) override
    {
        const std::shared_ptr<PlayerHost> host = GetHost();
        return host && host->Reserved5(a, b, c);
    }
    bool GetHostInfo(std::shared_ptr<IScriptableObject>* info) override
    {
        const std::shared_ptr<PlayerHost> host = GetHost();
        return host && host->GetHostInfo(info);
    }
    bool GetCursorPos(int32_t* x, int32_t* y) override
    {
        const std::shared_ptr<PlayerHost> host = GetHost();
        return host && host->GetCursorPos(x, y);
    }
    bool SetCursorPos(int32_t x, int32_t y) override
    {
        const std::shared_ptr<PlayerHost> host = GetHost();
        return host && host->SetCursorPos(x, y);
    }
    bool SetCursor(int32_t cursor) override
    {
        const std::shared_ptr<PlayerHost> host = GetHost();
        return host && host->SetCursor(cursor);
    }
    bool GetKeyState(int32_t key) override
    {
        const std::shared_ptr<PlayerHost> host = GetHost();
        return host && host->GetKeyState(key);
    }
    void LoadProgress(int32_t state, const char16_t* text, int32_t done, int32_t total) override
    {
        if (const std::shared_ptr<PlayerHost> host = GetHost())
            host->LoadProgress(state, text, done, total);
    }
    void LoadFailed(HRESULT code, const char16_t* url, const char16_t* cause) override
    {
        if (const std::shared_ptr<PlayerHost> host = GetHost())
            host->LoadFailed(code, url, cause);
    }
    void ExternalCommand(const char16_t* command, const char16_t* parameter) override
    {
        if (const std::shared_ptr<PlayerHost> host = GetHost())
            host->ExternalCommand(command, parameter);
    }
    void SetFatalError(HRESULT code, int32_t messageId, const char16_t* text, const char16_t* file,
                       int32_t line) override
    {
        if (const std::shared_ptr<PlayerHost> host = GetHost())
            host->SetFatalError(code, messageId, text, file, line);
    }
    void ScriptError(int32_t number, int32_t a, const char16_t* message, const char16_t* file, int32_t b,
                     int32_t line) override
    {
        if (const std::shared_ptr<PlayerHost> host = GetHost())
            host->ScriptError(number, a, message, file, b, line);
    }
    bool Confirm(const char16_t* text) override
    {
        const std::shared_ptr<PlayerHost> host = GetHost();
        return host && host->Confirm(text);
    }
    void Prompt(const char16_t* text, const char16_t* defaultText, int32_t capacity, char16_t* buffer) override
    {
        if (const std::shared_ptr<PlayerHost> host = GetHost())
            host->Prompt(text, defaultText, capacity, buffer);
    }

private:
    mutable std::mutex lock_;
    std::shared_ptr<PlayerHost> host_;
};
