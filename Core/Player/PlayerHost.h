#pragma once
// How the player reaches its host: the page, the user and the control.
// Called mostly on the player's control thread. Every operation but
// GetHostInfo has a default that does nothing and answers false.
#include "Common/Code/HResult.h"

#include <cstdint>
#include <memory>

class IScriptableObject;

class PlayerHost {
public:
    virtual ~PlayerHost() = default;
    virtual void Alert(const char16_t*) {}
    virtual void DebugOutput(const char16_t*) {}
    virtual void Beep() {}
    virtual bool OpenUrl(const char16_t*, int32_t, const char16_t*, const char16_t*, const char16_t*) { return false; }
    virtual bool Notify(int32_t, int32_t) { return false; }
    virtual bool Reserved5(int32_t, int32_t, int32_t) { return false; }
    // Shared: the player's scripts may read it after the host is gone
    // (a control thread that would not stop outlives its control).
    virtual bool GetHostInfo(std::shared_ptr<IScriptableObject>* info) = 0;
    virtual bool GetCursorPos(int32_t*, int32_t*) { return false; }
    virtual bool SetCursorPos(int32_t, int32_t) { return false; }
    virtual bool SetCursor(int32_t) { return false; }
    virtual bool GetKeyState(int32_t) { return false; }
    virtual void LoadProgress(int32_t, const char16_t*, int32_t, int32_t) {}
    virtual void ExternalCommand(const char16_t*, const char16_t*) {}
    virtual void SetFatalError(HRESULT, int32_t, const char16_t*, const char16_t*, int32_t) {}
    virtual void ScriptError(int32_t, int32_t, const char16_t*, const char16_t*, int32_t, int32_t) {}
    virtual bool Confirm(const char16_t*) { return false; }
    virtual void Prompt(const char16_t*, const char16_t*, int32_t, char16_t*) {}
    // A load that failed while reading or converting, just before its
    // progress report with state 4: its code, its URL and why, for the
    // host's own use (the page hears only the report).
    virtual void LoadFailed(HRESULT, const char16_t*, const char16_t*) {}
};
