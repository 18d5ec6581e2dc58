#pragma once
// Forwards to the player's host once one is set; without one every call is
// harmless and answers false. The host is set on the host's thread and read
// on the control thread; Detach waits for a call in progress, so the host
// may go once it returns.
#include "Core/Player/PlayerHost.h"

#include <atomic>
#include <shared_mutex>

class PlayerHostProxy : public PlayerHost {
public:
    void SetHost(PlayerHost* host) noexcept { host_.store(host, std::memory_order_release); }
    PlayerHost* GetHost() const noexcept { return host_.load(std::memory_order_acquire); }
    // No call reaches the host after this returns. Not from inside a call.
    void Detach()
    {
        std::unique_lock hold(calls_);
        SetHost(nullptr);
    }

    void Alert(const char16_t* text) override
    {
        std::shared_lock hold(calls_);
        if (PlayerHost* host = GetHost())
            host->Alert(text);
    }
    void DebugOutput(const char16_t* text) override
    {
        std::shared_lock hold(calls_);
        if (PlayerHost* host = GetHost())
            host->DebugOutput(text);
    }
    void Beep() override
    {
        std::shared_lock hold(calls_);
        if (PlayerHost* host = GetHost())
            host->Beep();
    }
    bool OpenUrl(const char16_t* url, int32_t flags, const char16_t* target, const char16_t* postData,
                 const char16_t* headers) override
    {
        std::shared_lock hold(calls_);
        PlayerHost* host = GetHost();
        return host && host->OpenUrl(url, flags, target, postData, headers);
    }
    bool Notify(int32_t type, int32_t value) override
    {
        std::shared_lock hold(calls_);
        PlayerHost* host = GetHost();
        return host && host->Notify(type, value);
    }
    bool Reserved5(int32_t a, int32_t b, int32_t c) override
    {
        std::shared_lock hold(calls_);
        PlayerHost* host = GetHost();
        return host && host->Reserved5(a, b, c);
    }
    bool GetHostInfo(std::shared_ptr<IScriptableObject>* info) override
    {
        std::shared_lock hold(calls_);
        PlayerHost* host = GetHost();
        return host && host->GetHostInfo(info);
    }
    bool GetCursorPos(int32_t* x, int32_t* y) override
    {
        std::shared_lock hold(calls_);
        PlayerHost* host = GetHost();
        return host && host->GetCursorPos(x, y);
    }
    bool SetCursorPos(int32_t x, int32_t y) override
    {
        std::shared_lock hold(calls_);
        PlayerHost* host = GetHost();
        return host && host->SetCursorPos(x, y);
    }
    bool SetCursor(int32_t cursor) override
    {
        std::shared_lock hold(calls_);
        PlayerHost* host = GetHost();
        return host && host->SetCursor(cursor);
    }
    bool GetKeyState(int32_t key) override
    {
        std::shared_lock hold(calls_);
        PlayerHost* host = GetHost();
        return host && host->GetKeyState(key);
    }
    void LoadProgress(int32_t state, const char16_t* text, int32_t done, int32_t total) override
    {
        std::shared_lock hold(calls_);
        if (PlayerHost* host = GetHost())
            host->LoadProgress(state, text, done, total);
    }
    void ExternalCommand(const char16_t* command, const char16_t* parameter) override
    {
        std::shared_lock hold(calls_);
        if (PlayerHost* host = GetHost())
            host->ExternalCommand(command, parameter);
    }
    void SetFatalError(HRESULT code, int32_t messageId, const char16_t* text, const char16_t* file,
                       int32_t line) override
    {
        std::shared_lock hold(calls_);
        if (PlayerHost* host = GetHost())
            host->SetFatalError(code, messageId, text, file, line);
    }
    void ScriptError(int32_t number, int32_t a, const char16_t* message, const char16_t* file, int32_t b,
                     int32_t line) override
    {
        std::shared_lock hold(calls_);
        if (PlayerHost* host = GetHost())
            host->ScriptError(number, a, message, file, b, line);
    }
    bool Confirm(const char16_t* text) override
    {
        std::shared_lock hold(calls_);
        PlayerHost* host = GetHost();
        return host && host->Confirm(text);
    }
    void Prompt(const char16_t* text, const char16_t* defaultText, int32_t capacity, char16_t* buffer) override
    {
        std::shared_lock hold(calls_);
        if (PlayerHost* host = GetHost())
            host->Prompt(text, defaultText, capacity, buffer);
    }

private:
    // Held shared by every forwarded call.
    mutable std::shared_mutex calls_;
    std::atomic<PlayerHost*> host_{nullptr};
};
