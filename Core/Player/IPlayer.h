#pragma once
// The host's handle on one player. Every operation is called on the host's
// thread. The input and script operations join this interface with the
// message filter and the script engine.
#include "Core/Utility/Rect.h"

#include <cstdint>
#include <memory>
#include <string>

class CComponentFactory;
class CPresentationManager;
class CValueFactory;
class IInterpreterRegistry;
class InputRecord;
class InputStream;
class PlayerHost;

class IPlayer {
public:
    // GetState answers.
    static constexpr int32_t kStatePresenting = 2;
    static constexpr int32_t kStatePaused = 3;
    static constexpr int32_t kStateFailed = 4;

    virtual int32_t GetPlayerId() = 0;
    // The player keeps the host counted: a call in progress holds it, so it
    // outlives a control thread that would not stop.
    virtual bool OnCreate(void* reserved, std::shared_ptr<PlayerHost> host) = 0;
    virtual void Destroy() = 0;
    virtual bool SetWindow(void* window, const Rect* rect) = 0;
    // Only while not playing; with `wait` the call returns once drawn.
    virtual bool Redraw(bool wait) = 0;
    // Always false; the new window rectangle applies from the next frame.
    virtual bool SetViewportRect(const Rect* rect) = 0;
    virtual bool internalCommand(const char16_t* command, const char16_t* parameter) = 0;
    // Hands one input record to the message filter; true when it raised.
    virtual bool ProcessInput(const InputRecord* record) = 0;
    virtual int32_t GetState() = 0;
    // Load flag: load on the calling thread instead of the control thread.
    static constexpr int32_t kLoadSynchronous = 1;
    // The new presentation's id, 0 on failure. The stream stays the
    // caller's and must outlive the load.
    virtual int32_t LoadStream(InputStream* stream, const char16_t* url, int32_t flags) = 0;
    // Resolves the URL against the base URL and loads what it names.
    virtual int32_t Load(const char16_t* url, int32_t flags) = 0;
    // Why the last Load answered 0 ("no such file or
    // directory", "the server answered with status 404", ...); empty when
    // it did not fail or no reason is known.
    virtual std::u16string GetLoadFailure() const = 0;
    virtual void SetBaseUrl(const char16_t* url) = 0;
    // Stores the render option and makes the render context anew.
    virtual void SetRenderFlag(const uint8_t* flag) = 0;
    virtual int32_t SetClientMode(int32_t mode) = 0;
    virtual int32_t GetClientMode() = 0;
    virtual bool StartClient() = 0;
    virtual bool StopClient() = 0;
    virtual bool Pause() = 0;
    virtual bool Play() = 0;
    virtual bool Step() = 0;
    // Back to the loaded state of the active presentation.
    virtual bool Restart() = 0;
    // 1: the address of the frame statistics; 2: read the frame limiter;
    // 3: set it from the pointed value.
    virtual bool ControlOption(int32_t option, intptr_t* value) = 0;
    virtual bool PostError(void* reserved) = 0;
    virtual bool AlwaysFalse(int32_t) = 0;
    virtual bool RegisterInterpreters(IInterpreterRegistry* registry) = 0;
    virtual bool UnregisterInterpreter(IInterpreterRegistry* registry) = 0;
    virtual void SetScaleMode(int32_t mode) = 0;
    virtual void SetPresentationSize(const Rect* size) = 0;
    virtual void SetBorderColor(uint32_t packedColor) = 0;
    // Evaluates the text in the active presentation's script world and
    // writes the result into the buffer of `capacity` characters, ended by
    // a 0. Always true.
    virtual bool ExecuteScript(const char16_t* script, int32_t capacity, char16_t* buffer) = 0;
    virtual bool RegisterControllerListener(int32_t type, void (*callback)(int32_t, class RefCounted*, int32_t, void*),
                                            void* user, int32_t* id) = 0;
    virtual void UnregisterControllerListener(int32_t id) = 0;
    virtual void GetPresentationManager(CPresentationManager** out) = 0;
    virtual void GetComponentFactory(CComponentFactory** out) = 0;
    virtual void GetValueFactory(CValueFactory** out) = 0;
    virtual void GetInterpreterRegistry(IInterpreterRegistry** out) = 0;
    virtual void ReadPixels(uint8_t* buffer, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual int32_t GetPresentationTime() = 0;
    virtual int32_t SetPresentationTime(int32_t ms) = 0;

protected:
    // Deleted through DestroyPlayer only.
    virtual ~IPlayer() = default;
    friend void DestroyPlayer(IPlayer* player);
};
