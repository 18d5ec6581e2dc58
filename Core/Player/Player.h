#pragma once
// One run of the browser control: owns the control thread, the presentation
// manager, the sound system and the render context, and is driven by its
// host through IPlayer on the host's thread. Everything that touches a
// presentation or the GL context runs on the control thread, reached as
// commands; the host waits for the ones whose result it needs.
#include "Common/Code/HResult.h"
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/WideString.h"
#include "Core/Controller/ControlClient.h"
#include "Core/Controller/Controller.h"
#include "Core/Controller/ControllerTiming.h"
#include "Core/Controller/FrameStatistics.h"
#include "Core/Player/DeferredCommands.h"
#include "Core/Player/IPlayer.h"
#include "Core/Player/ISoundSystem.h"
#include "Core/Player/PlayerErrors.h"
#include "Core/Player/MessageFilterSite.h"
#include "Core/Player/PlayerHostProxy.h"
#include "Core/Player/PlayerMessageFilter.h"
#include "Core/Player/PlayerScriptHosts.h"
#include "Core/Player/PlayerScriptObject.h"
#include "Core/Player/PlayerScriptThread.h"
#include "Core/Presentation/IViewportListener.h"
#include "Core/Presentation/IScriptWorld.h"
#include "Core/Presentation/PresentationEnvironment.h"
#include "Core/Presentation/PresentationManager.h"
#include "Core/Utility/OwnerThreadCalls.h"
#include "Core/Utility/IBroadcastListener.h"
#include "Core/Utility/ListenerList.h"
#include "Core/Utility/Rect.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>
#include <shared_mutex>

class CPresentation;
class IRenderContext;
class LoadSource;
class ScriptThreadStop;

// What a player makes for itself; tests give their own.
struct PlayerOptions {
    // Asked on the control thread; type 2 answers none.
    std::function<std::unique_ptr<IRenderContext>(int32_t type)> renderContextFactory;
    std::function<std::unique_ptr<ISoundSystem>()> soundSystemFactory;
    ControllerTiming controllerTiming;
};

IPlayer* CreatePlayer();
IPlayer* CreatePlayer(PlayerOptions options);
// The player goes once its control thread, if one was left running, ends.
void DestroyPlayer(IPlayer* player);
// Waits until no control thread of any player can still run; false when
// the time ran out first. A host calls it before the process exits.
bool WaitUntilNoControlThreadRuns(uint32_t milliseconds);

class Player : public IPlayer,
               public PresentationEnvironment,
               public ControlClient,
               public IBroadcastListener,
               private MessageFilterSite {
public:
    // Command codes posted to the control thread.
    enum Command : int32_t {
        kEvent = 2,
        kRedraw = DeferredCommands::kRedraw,
        kResize = DeferredCommands::kResize,
        // Does nothing; wakes a paused control thread.
        kNothing = 5,
        kReset = 6,
        kError = 7,
        kOpenRenderContext = 8,
        kReopenRenderContext = 9,
        kCreateRenderContext = 10,
        kDestroyRenderContext = 11,
        kLoadPresentation = 12,
        // The script worlds end on the control thread before it stops.
        kEndScriptWorlds = 13,
        // A mouse button event the message filter targets when handled.
        kMouseEvent = PlayerMessageFilter::kMouseEventCommand,
    };
    static constexpr int32_t kClientModeRender = 0x10;
    static constexpr int32_t kClientModeClient = 0x40;
    // How long the host's thread waits for the control thread to run work
    // asked of it (the presentation's time).
    static constexpr uint32_t kControlCallWaitMs = 5000;

    explicit Player(PlayerOptions options);
    ~Player() override;

    // IPlayer
    int32_t GetPlayerId() override { return playerId_; }
    bool OnCreate(void* reserved, std::shared_ptr<PlayerHost> host) override;
    void Destroy() override;
    bool SetWindow(void* window, const Rect* rect) override;
    bool Redraw(bool wait) override;
    bool SetViewportRect(const Rect* rect) override;
    bool internalCommand(const char16_t* command, const char16_t* parameter) override;
    bool ProcessInput(const InputRecord* record) override;
    int32_t GetState() override;
    int32_t LoadStream(InputStream* stream, const char16_t* url, int32_t flags) override;
    int32_t Load(const char16_t* url, int32_t flags) override;
    std::u16string GetLoadFailure() const override;
    void SetBaseUrl(const char16_t* url) override;
    void SetRenderFlag(const uint8_t* flag) override;
    int32_t SetClientMode(int32_t mode) override;
    int32_t GetClientMode() override { return clientMode_; }
    bool StartClient() override;
    bool StopClient() override;
    bool Pause() override;
    bool Play() override;
    bool Step() override;
    bool Restart() override;
    bool ControlOption(int32_t option, intptr_t* value) override;
    bool PostError(void* reserved) override;
    bool AlwaysFalse(int32_t) override { return false; }
    bool RegisterInterpreters(IInterpreterRegistry* registry) override;
    bool UnregisterInterpreter(IInterpreterRegistry* registry) override;
    void SetScaleMode(int32_t mode) override;
    void SetPresentationSize(const Rect* size) override;
    void SetBorderColor(uint32_t packedColor) override;
    bool ExecuteScript(const char16_t* script, int32_t capacity, char16_t* buffer) override;
    bool RegisterControllerListener(int32_t type, void (*callback)(int32_t, RefCounted*, int32_t, void*), void* user,
                                    int32_t* id) override;
    void UnregisterControllerListener(int32_t id) override;
    void GetPresentationManager(CPresentationManager** out) override { *out = &manager_; }
    void GetComponentFactory(CComponentFactory** out) override;
    void GetValueFactory(CValueFactory** out) override;
    void GetInterpreterRegistry(IInterpreterRegistry** out) override;
    void ReadPixels(uint8_t* buffer, int32_t x, int32_t y, int32_t width, int32_t height) override;
    int32_t GetPresentationTime() override;
    int32_t SetPresentationTime(int32_t ms) override;

    // PresentationEnvironment
    void OnNotify(int32_t type, int32_t value) override;
    // One host object, the "player" object, filled anew at each enumeration.
    bool NextHostObject(bool* started, IScriptableObject** object) override;
    IScriptHost* GetScriptHost() override { return &scriptHosts_; }
    IScriptMouseHost* GetScriptMouseHost() override { return &scriptHosts_; }
    IScriptWindowHost* GetScriptWindowHost() override { return &scriptHosts_; }
    IScriptKeyHost* GetScriptKeyHost() override { return &scriptHosts_; }
    std::unique_ptr<IScriptWorld> MakeScriptWorld() override;

    // ControlClient
    void OnCommand(int32_t code, RefCounted* object, void* param) override;
    void OnIdle() override;
    void OnTick() override;
    void OnThreadStarted() override;
    void OnStopRequested() override;
    std::shared_ptr<void> KeepAliveWhileAbandoned() override;

    // IBroadcastListener
    void OnBroadcast(const int32_t* message, void* value) override;
    void OnBroadcastSecondary(const int32_t*, void*) override {}

    // Reports an error to the host; from now on the player has failed.
    void ReportError(HRESULT hr, int32_t messageId, const WideString& text, const WideString& sourceFile,
                     int32_t line);

    const FrameStatistics& GetStatistics() const { return statistics_; }
    HRESULT GetLastError() const;
    bool GetRenderMode() const { return renderMode_; }
    bool IsDirty() const { return dirty_; }
    Rect GetWindowRect() const;
    Rect GetViewport() const;
    int32_t GetLoadedPresentationId() const { return presentationId_; }
    CPresentation* GetActivePresentation() const { return activePresentation_; }
    IRenderContext* GetRenderContext() const { return renderContext_; }
    // Held by the control thread for the whole of each frame; null without one.
    CriticalSection* GetFrameLock() const { return controller_ ? controller_->GetFrameLock() : nullptr; }
    ListenerList<IViewportListener>& ViewportListeners() { return viewportListeners_; }
    const PlayerMessageFilter& GetMessageFilter() const { return messageFilter_; }

private:
    friend void DestroyPlayer(IPlayer* player);
    // MessageFilterSite
    bool HasActivePresentation() override { return activePresentation_ != nullptr; }
    void GetMousePosition(int32_t* x, int32_t* y) override { scriptHosts_.GetPosition(x, y); }
    Rect GetViewportRect() override { return GetViewport(); }
    void GetHostCursorPos(int32_t* x, int32_t* y) override { hostProxy_.GetCursorPos(x, y); }
    bool PostInputEvent(int32_t command, CEvent* event) override;
    IAssetComponent* GetPickedComponent() override;
    void DispatchNow(CEvent* event) override;
    int32_t GetCurrentCursor() override { return scriptHosts_.GetCursor(); }
    void SetHostCursor(int32_t cursor) override { hostProxy_.SetCursor(cursor); }

    // The host's hold and, while a control thread left running still uses
    // the player, that thread's: the last to let go deletes it.
    void ReleaseOwner() noexcept;
    // The script the control thread runs ends at its next check, and no
    // other starts there: a stop ends the run, whatever the scripts do.
    void EndControlThreadScripts() noexcept;
    // Destroy's steps after the controller: presentations, sound system,
    // render context.
    void DestroyOwnedObjects() noexcept;

    template <typename Result, typename Action>
    Result Reporting(int32_t line, Result failed, Action action);
    void SetRenderMode(bool on);
    CController& RequireController(int32_t line, HRESULT code);
    bool DoPause();
    bool DoPlay();
    // Posts the command and waits for it, at most the controller's command
    // wait; false when it was refused, dropped or not done in time.
    bool PostAndWait(int32_t code);
    void HandleCommand(int32_t code, RefCounted* object);
    void MakeRenderContext();
    void OpenRenderContext();
    void ReopenRenderContext();
    void DeleteRenderContext();
    // Reads other threads asked of the render context while no frame draws.
    void ServeReadRequests();
    // Runs the work on the control thread and waits for it; here when this
    // is the control thread or none runs. False when it did not run.
    bool RunOnControlThread(std::function<void()> work);
    bool ControlThreadServesCalls() const;
    // Runs the call with the frame lock let go when this thread holds it.
    void OutsideFrameLock(const std::function<void()>& call);
    void ApplyPlayState();
    void ApplyPendingActivation();
    void ApplyWindowRect(const Rect& rect);
    // The window becomes the render context's own output size; viewLock_
    // held.
    void TakeOutputSizeLocked(IRenderContext* renderContext);
    bool IsPlaying() const;
    // Sizes the render context and the viewport when view settings changed.
    void BeginFrame();
    // Completes the command's completion, when it carries one, however the
    // redraw ends.
    void RedrawNow(RefCounted* completion);
    void RunDeferredCommands();
    void TickFrame();
    // Reports failures in the control thread's reported range, drops others.
    template <typename Action>
    void ReportingControlFailures(Action action);
    void LoadOnThisThread(int32_t presentationId, InputStream* stream, const WideString& url,
                          const std::shared_ptr<LoadSource>& source);
    // A synchronous load: run on the control thread while the caller waits.
    void LoadAndWait(int32_t presentationId, InputStream* stream, const WideString& url,
                     const std::shared_ptr<LoadSource>& source);
    // The steps of one load as its PlayerLoadSink hears them, on the loading
    // thread: progress, then the activation of its presentation and the
    // release of its source (null: the latest the player opened).
    friend class PlayerLoadSink;
    void StartLoadProgress();
    void AdvanceLoadProgress(uint32_t count, uint32_t total);
    void FinishReady(int32_t presentationId, HRESULT result);
    // The end of a load; a failure names its URL and cause to the host.
    void FinishComplete(const LoadSource* source, HRESULT result, const WideString& url, const WideString& cause);
    int32_t StartLoad(InputStream* stream, const WideString& url, int32_t flags,
                      const std::shared_ptr<LoadSource>& source);
    // Stops every earlier load still reading and records the new source
    // (null for a stream the host opened).
    void SupersedeEarlierLoads(const std::shared_ptr<LoadSource>& source);
    void ReportProgress(int32_t state, int32_t done, int32_t total);

    const int32_t playerId_;
    std::atomic<int32_t> owners_{1};
    // Destroy left the objects a control thread still used to that thread.
    std::atomic<bool> teardownOwed_{false};
    PlayerOptions options_;
    PlayerHostProxy hostProxy_;
    PlayerScriptThread scriptThread_;
    PlayerScriptHosts scriptHosts_;
    PlayerMessageFilter messageFilter_{*this};
    FrameStatistics statistics_;
    // Published in every script world; outlives the presentations.
    PlayerScriptObject scriptObject_;
    CPresentationManager manager_;
    ListenerList<IViewportListener> viewportListeners_;
    std::atomic<int32_t> clientMode_{0};
    uint32_t controlThreadId_ = 0;
    std::atomic<int32_t> presentationId_{0};
    WideString baseUrl_;
    DeferredCommands deferred_;

    // The source of the latest load the player opened; a load lets go of it
    // when it completes, unless a later load replaced it.
    mutable std::mutex loadLock_;
    std::shared_ptr<LoadSource> streamProvider_;
    // Every source a load may still read from: a stop aborts them all.
    std::vector<std::weak_ptr<LoadSource>> openSources_;
    WideString loadFailure_;
    std::atomic<int32_t> loadCount_{0};
    std::atomic<int32_t> loadTotal_{100};

    mutable std::mutex errorLock_;
    HRESULT lastError_ = S_OK;
    WideString lastErrorText_;

    std::atomic<bool> fatalError_{false};
    std::atomic<bool> activationPending_{false};
    std::atomic<bool> renderMode_{false};
    std::atomic<bool> dirty_{true};
    std::atomic<bool> renderOption_{false};
    std::atomic<IRenderContext*> renderContext_{nullptr};
    // Held shared by a read-back from the host's thread, exclusively while
    // the control thread lets go of the render context.
    std::shared_mutex renderContextLock_;
    std::atomic<CPresentation*> activePresentation_{nullptr};

    mutable std::mutex viewLock_;
    void* window_ = nullptr;
    Rect windowRect_{0, 0, 1, 1};
    Rect savedWindowRect_{};
    Rect viewport_{0, 0, 1, 1};
    Rect presentationSize_{};
    bool presentationSizeSet_ = false;
    uint32_t borderColor_ = 0;
    bool borderColorSet_ = false;
    int32_t scaleMode_ = 0;
    bool scaleModeSet_ = false;

    std::unique_ptr<ISoundSystem> soundSystem_;
    // The scripts' stop of the latest control thread, made as it starts.
    std::mutex controlScriptsLock_;
    std::shared_ptr<ScriptThreadStop> controlScripts_;
    // Work the host's thread asks of the control thread, served between
    // frames.
    OwnerThreadCalls controlCalls_;
    // Declared last: destroyed first, so its thread ends before the rest.
    std::unique_ptr<CController> controller_;
};

template <typename Result, typename Action>
Result Player::Reporting(int32_t line, Result failed, Action action)
{
    try {
        return action();
    } catch (const CQVExceptionClass& error) {
        ReportError(error.GetCode(), 0, error.GetMessage(), error.GetFile(), error.GetLine());
    } catch (...) {
        ReportError(E_FAIL, PlayerErrors::kUnknownFailureMessage, u"", PlayerErrors::kSource, line);
    }
    return failed;
}
