/*
 * Carries out the host's calls on one player, largely by posting commands to a controller whose
 * control thread does the rendering. OnCreate makes the controller and sound system, starts the
 * thread and waits for its render context; Destroy stops the thread and takes the objects down.
 * Work on the script world or the presentation's timer is run on the control thread, with the
 * result brought back to the caller. Small locks guard what both sides use: the window settings,
 * the last error and the render context. An owner count keeps the player alive while a control
 * thread that would not stop still uses it.
 */
#include "Core/Player/Player.h"

#include "Core/DOM/DOMManager.h"
#include "Common/Code/QVExceptionClass.h"
#include "Common/Code/QVLog.h"
#include "Common/Code/Swallowing.h"
#include "Core/Component/Scene.h"
#include "Core/Presentation/Presentation.h"
#include "Core/Event/EventFactory.h"
#include "Core/Component/ComponentFactory.h"
#include "Core/Component/ValueFactory.h"
#include "Core/Utility/BroadcastRegistry.h"
#include "Core/Player/PlayerCommandRecords.h"
#include "Core/Player/KitSoundSystem.h"
#include "Core/Player/PlayerErrors.h"
#include "Core/Player/PlayerRegistry.h"
#include "Core/ScriptEngine/ScriptThreadStop.h"
#include "Core/RenderInterface/IRenderContext.h"
#include "Core/Startup/EngineStartup.h"
#include "Core/UCXLib/BuiltInInterpreterRegistry.h"
#include "Core/UCXLib/UCXCoordinator.h"
#include "Platform/System/EndedThreadHeaps.h"
#include "Core/Utility/ClientMode.h"
#include "Core/RenderContext/WGLRenderContext.h"

#include <algorithm>
#include <new>

using namespace PlayerErrors;

namespace {
// The constructor adds 1 to the value it fetches from here, so the first player gets id 1 and the
// second gets 2.
std::atomic<int32_t> g_playerCounter{0};

std::unique_ptr<IRenderContext> MakeDefaultRenderContext(int32_t type)
{
    // Type 2 is answered with no context at all, while any other value gets the WGL one. Callers
    // of the factory must therefore be ready for null.
    if (type == 2)
        return nullptr;
    return std::make_unique<WGLRenderContext>();
}

PlayerOptions WithDefaults(PlayerOptions options)
{
    // Each factory is filled in separately, so a caller may replace one and keep the default for
    // the other. OnCreate calls the sound factory without testing it, which relies on this step.
    if (!options.renderContextFactory)
        options.renderContextFactory = MakeDefaultRenderContext;
    if (!options.soundSystemFactory)
        options.soundSystemFactory = [] { return std::make_unique<KitSoundSystem>(); };
    return options;
}

} // namespace

IPlayer* CreatePlayer()
{
    return CreatePlayer(PlayerOptions{});
}

IPlayer* CreatePlayer(PlayerOptions options)
{
    try {
        StartEngine();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The nothrow form turns only a failed allocation of the player itself into null. An exception
    // from the constructor goes on to the caller, as does anything but bad_alloc from StartEngine.
    return new (std::nothrow) Player(std::move(options));
}

void DestroyPlayer(IPlayer* player)
{
    // A Player is released rather than deleted, because an abandoned control thread may still own
    // a share of it. For null the cast gives null and the delete below does nothing.
    if (auto* own = dynamic_cast<Player*>(player))
        own->ReleaseOwner();
    else
        delete player;
}

bool WaitUntilNoControlThreadRuns(uint32_t milliseconds)
{
    return ControlLoop::WaitUntilNoneLive(milliseconds);
}

// Drops one owner, and the one that finds the count at 1 deletes the player. With an abandoned
// control thread the host's release finds 2 and returns; the thread's later release finds 1, runs
// the teardown that Destroy left out, then deletes. The acquire-release order makes the other
// owners' writes visible before that.
void Player::ReleaseOwner() noexcept
{
    if (owners_.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (teardownOwed_)
        DestroyOwnedObjects();
    delete this;
}

std::shared_ptr<void> Player::KeepAliveWhileAbandoned()
{
    // Set before the extra owner can be released, since ReleaseOwner and Destroy read this flag to
    // learn who runs DestroyOwnedObjects.
    teardownOwed_ = true;
    owners_.fetch_add(1, std::memory_order_relaxed);
    // The pointer manages no memory of its own: its deleter gives back the owner added above. If
    // shared_ptr cannot allocate its control block it still calls the deleter, so the count stays
    // balanced.
    return std::shared_ptr<void>(static_cast<void*>(this),
                                 [](void* self) { static_cast<Player*>(self)->ReleaseOwner(); });
}

// The callbacks capture only this and read the members when called, so they see the viewport, the
// active presentation and the control calls as they are at that moment, not as they are during
// construction.
Player::Player(PlayerOptions options)
    : playerId_(g_playerCounter.fetch_add(1) + 1),
      options_(WithDefaults(std::move(options))),
      scriptThread_({[this] { return ControlLoop::RunningClient() == this; },
                     [this] { return ControlThreadServesCalls(); },
                     [this](std::function<void()> work, uint32_t waitMs) {
                         return controlCalls_.Call(std::move(work), waitMs);
                     }},
                    kControlCallWaitMs),
      scriptHosts_({&hostProxy_, [this] { return GetViewport(); }, [this] { return activePresentation_.load(); },
                    [this](const std::function<void()>& call) { OutsideFrameLock(call); }})
{
    // The control thread sets the C locale for itself; nothing here touches
    // the process's locale.
    PlayerRegistry::Instance().CreateEntry(playerId_);
    SetClientMode(0);
    // A paused control thread sleeps until a command comes.
    controlCalls_.SetWaker([this] {
        // The controller is made in OnCreate and deleted in Destroy, while this callback exists
        // for the player's whole life, hence the test at each wake.
        if (controller_)
            controller_->PostCommand(kNothing, nullptr, nullptr);
    });
}

// Runs on whichever thread released the last owner, which after an abandoned stop need not be the
// host's.
Player::~Player()
{
    PlayerRegistry::Instance().RemoveEntry(playerId_);
    hostProxy_.SetHost(nullptr);
}

void Player::ReportError(HRESULT hr, int32_t messageId, const WideString& text, const WideString&, int32_t line)
{
    // After this, GetState answers kStateFailed whatever the controller is doing, and a later
    // OnCreate refuses to start.
    SetRenderMode(false);
    fatalError_ = true;
    {
        // Code and text change together under the lock. It is released before the proxy is told,
        // so nothing the host does in answer runs while the lock is held.
        std::lock_guard hold(errorLock_);
        lastError_ = hr;
        lastErrorText_ = text;
    }
    hostProxy_.SetFatalError(hr, messageId, nullptr, nullptr, line);
}

HRESULT Player::GetLastError() const
{
    std::lock_guard hold(errorLock_);
    return lastError_;
}

void Player::SetRenderMode(bool on)
{
    renderMode_ = on;
    QVLogMessage(1, kSource, 1407, QVLOG_PLAYER, u"\"PLAYER: Render mode set: %s\"", on ? u"TRUE" : u"FALSE");
}

bool Player::OnCreate(void*, std::shared_ptr<PlayerHost> host)
{
    // The host is set before the fatal error test and the steps below, so that a failure during
    // creation already has someone to be reported to.
    hostProxy_.SetHost(std::move(host));
    QVLogMessage(1, kSource, 1100, QVLOG_PLAYER, u"\"PLAYER: Player window is being created - OnCreate().\"");
    if (fatalError_)
        return false;
    return Reporting(1153, false, [&] {
        controller_.reset(new (std::nothrow) CController(options_.controllerTiming));
        if (!controller_)
            ThrowQVException(kSource, 425, kNoControllerMade);
        QVLogMessage(1, kSource, 1110, QVLOG_PLAYER, u"\"PLAYER: Created Controller - CreateController().\"");

        dirty_ = true;
        manager_.SetOwner(playerId_, this);
        viewportListeners_.Add(&manager_);
        QVLogMessage(1, kSource, 1117, QVLOG_PLAYER,
                     u"\"PLAYER: Created PresentationManager - CreatePresentationManager().\"");

        soundSystem_ = options_.soundSystemFactory();
        // The registry gets a borrowed pointer and soundSystem_ stays the owner, so
        // DestroyOwnedObjects has to clear the entry before it deletes the object.
        PlayerRegistry::Instance().SetSoundSystem(playerId_, soundSystem_.get());
        QVLogMessage(1, kSource, 1124, QVLOG_PLAYER, u"\"PLAYER: Created SoundSystem - CreateSoundSystem().\"");

        messageFilter_.Init();

        // The thread has to run before PostAndWait below, as nobody else would carry out the
        // command. Pausing does not block it, because a paused control thread still wakes for
        // commands.
        if (!StartClient())
            ThrowQVException(kSource, 1137, kPlayerFailure);
        Pause();
        PostAndWait(kCreateRenderContext);
        QVLogMessage(1, kSource, 1145, QVLOG_PLAYER, u"\"PLAYER: Created Render Context - CreateRenderContext().\"");

        dirty_ = true;
        // Joined last, so broadcasts reach the player only after every earlier step has succeeded.
        // Destroy leaves the registry before it takes anything down.
        BroadcastRegistry::Instance().Add(this);
        return true;
    });
}

void Player::Destroy()
{
    // Every step runs, also after one failed: a failed step must not leave
    // the thread or the objects of the later steps behind.
    Swallowing([&] {
        QVLogMessage(1, kSource, 1170, QVLOG_PLAYER, u"\"PLAYER: Destroy\"");
        SetRenderMode(false);
    });
    Swallowing([&] { viewportListeners_.Remove(&manager_); });
    messageFilter_.Release();
    Swallowing([&] { BroadcastRegistry::Instance().Remove(this); });
    // Without a controller DoPause throws. Swallowing that lets Destroy also clean up a player
    // whose OnCreate never got as far as making one.
    Swallowing([&] { DoPause(); });
    Swallowing([&] {
        QVLogMessage(1, kSource, 1180, QVLOG_PLAYER, u"\"PLAYER: Destroying Render Context\"");
        // This return leaves only the lambda; the steps after it still run.
        if (!controller_)
            return;
        // The script worlds live on the control thread: they end there too.
        controller_->PostCommand(kEndScriptWorlds, nullptr, nullptr);
        // Both commands have to be posted before the stop below, while there is still a control
        // thread to carry them out.
        controller_->PostCommand(kDestroyRenderContext, nullptr, nullptr);
    });
    Swallowing([&] {
        QVLogMessage(1, kSource, 1185, QVLOG_PLAYER, u"\"PLAYER: Stopping Controller\"");
        StopClient();
    });
    Swallowing([&] {
        QVLogMessage(1, kSource, 1190, QVLOG_PLAYER, u"\"PLAYER: Destroying Controller\"");
        controller_.reset();
    });
    // A control thread that would not stop still uses the presentations,
    // the render context and the sound system: the player keeps them until
    // that thread lets go of it. It starts no more calls to the host; one
    // it is stuck in holds the host until it returns.
    if (teardownOwed_)
        hostProxy_.Detach();
    else
        DestroyOwnedObjects();
}

// Called by Destroy, or by ReleaseOwner when a control thread was left behind, and in both cases
// once that thread no longer uses the player. The steps are wrapped one by one so that a failure
// in one does not skip the next; an exception that escaped this noexcept function would end the
// process.
void Player::DestroyOwnedObjects() noexcept
{
    // The presentations' objects were made on the control thread, which has
    // ended: their frees below should find their pages owned by this one.
    AdoptHeapsOfEndedThreads();
    // Components the filter still holds go before their presentations.
    messageFilter_.Release();
    Swallowing([&] {
        QVLogMessage(1, kSource, 1195, QVLOG_PLAYER, u"\"PLAYER: Deactivating Presentation\"");
        manager_.SetActivePresentation(0);
    });
    Swallowing([&] {
        // Id 0 stands for no presentation. Others the manager still holds are left to DestroyAll.
        if (presentationId_ == 0)
            return;
        QVLogMessage(1, kSource, 1200, QVLOG_PLAYER, u"\"PLAYER: Destroying Presentation\"");
        // Cleared before the object goes, so that code testing the pointer finds null rather than
        // a destroyed presentation.
        activePresentation_ = nullptr;
        manager_.DestroyPresentation(presentationId_);
    });
    Swallowing([&] {
        QVLogMessage(1, kSource, 1205, QVLOG_PLAYER, u"\"PLAYER: Destroying Presentation Manager\"");
        activePresentation_ = nullptr;
        manager_.DestroyAll();
    });
    Swallowing([&] {
        QVLogMessage(1, kSource, 1210, QVLOG_PLAYER, u"\"PLAYER: Destroying Sound System\"");
        // The components find the sound system through this entry, so it is emptied before the
        // object behind it is deleted.
        PlayerRegistry::Instance().SetSoundSystem(playerId_, nullptr);
        soundSystem_.reset();
    });
    // Without a control thread the render context is deleted here.
    Swallowing([&] { DeleteRenderContext(); });
}

bool Player::SetWindow(void* window, const Rect* rect)
{
    dirty_ = true;
    try {
        // A null window or rectangle throws here and comes out as false, with the previously
        // stored window untouched.
        ThrowIfFalse(window != nullptr, kSource, 1254, kPlayerFailure);
        ThrowIfFalse(rect != nullptr, kSource, 1255, kPlayerFailure);
        {
            std::lock_guard hold(viewLock_);
            window_ = window;
            windowRect_ = *rect;
        }
        // The lock is released before the wait. The control thread may need it, for example
        // through GetWindowRect, and would otherwise block while this thread waits for it.
        return PostAndWait(kOpenRenderContext);
    } catch (...) {
        return false;
    }
}

bool Player::Redraw(bool wait)
{
    try {
        if (!controller_ || IsPlaying())
            return false;
        // A waiting redraw may also end without drawing itself: if a newer one replaces it among
        // the deferred commands, its caller is released and the newer one draws.
        if (wait)
            return PostAndWait(kRedraw);
        return controller_->PostCommand(kRedraw, nullptr, nullptr);
    } catch (...) {
        return false;
    }
}

bool Player::SetViewportRect(const Rect* rect)
{
    return Reporting(2212, false, [&] {
        if (controller_ && rect) {
            // The command is carried out later, perhaps when the caller's rectangle is gone, so
            // the values travel in a counted record.
            RefHolder<ResizeRecord> record(new ResizeRecord(*rect));
            controller_->PostCommand(kResize, record.Get(), nullptr);
        }
        return false;
    });
}

bool Player::PostAndWait(int32_t code)
{
    // Without a controller the answer is false. SetWindow called before OnCreate thus stores the
    // window and still answers false.
    return controller_ && controller_->PostAndWait(code);
}

bool Player::internalCommand(const char16_t* command, const char16_t* parameter)
{
    if (!controller_)
        return false;
    QVLogMessage(1, kSource, 1290, QVLOG_PLAYER, u"\"PLAYER: internalCommand: ( command := %s, param := %s )\"",
                 command ? command : u"", parameter ? parameter : u"");
    // The event keeps copies of the texts for as long as it lives.
    RefHolder<CEvent> event;
    // Null texts become empty strings. The event is only posted, so the true below does not say
    // that a presentation handled it.
    EventFactory::CreateEvent(EventFactory::kOnCommand, command ? command : u"", parameter ? parameter : u"", event);
    controller_->PostCommand(kEvent, event.Get(), nullptr);
    return true;
}

bool Player::ProcessInput(const InputRecord* record)
{
    return Reporting(1363, true, [&] { return messageFilter_.Dispatch(record); });
}

bool Player::PostInputEvent(int32_t command, CEvent* event)
{
    return controller_ && controller_->PostCommand(command, event, nullptr);
}

IAssetComponent* Player::GetPickedComponent()
{
    // The pointer is read once into a local, because another thread may change activePresentation_
    // between the test and the use.
    CPresentation* presentation = activePresentation_;
    if (!presentation)
        return nullptr;
    // Over empty space the pick walk answers the root scene: no component.
    CAsset* picked = presentation->GetPickResult(CPresentation::kPickModel);
    return picked == static_cast<CAsset*>(presentation->GetRootScene()) ? nullptr : picked;
}

void Player::DispatchNow(CEvent* event)
{
    if (CPresentation* presentation = activePresentation_)
        presentation->DispatchEvent(event);
}

bool Player::ExecuteScript(const char16_t* script, int32_t capacity, char16_t* buffer)
{
    // On this path the buffer is not written at all, not even with a terminator, although the
    // answer is true.
    if (IsClientMode() || !script)
        return true;
    WideString result;
    RunOnControlThread([&] {
        CPresentation* presentation = activePresentation_;
        if (!presentation || !presentation->GetDOMManager())
            return;
        bool failed = false;
        presentation->GetDOMManager()->EvaluateScriptlet(script, &failed, &result);
    });
    if (buffer && capacity > 0) {
        // One place is kept for the terminator. With capacity 4 and the result "hello" the length
        // is min(5, 3) = 3, so the buffer gets "hel" and a 0 at index 3; capacity 1 gives just the
        // 0. Without an active presentation the result is empty.
        const int64_t length = std::min<int64_t>(result.GetLength(), int64_t{capacity} - 1);
        std::copy_n(result.GetText(), length, buffer);
        buffer[length] = 0;
    }
    return true;
}

int32_t Player::GetState()
{
    if (fatalError_)
        return kStateFailed;
    if (!controller_)
        return kStatePaused;
    const int32_t state = controller_->GetPlayState();
    if (state == CController::PlayState::kPlaying)
        return kStatePresenting;
    // Playing was answered above, so the rest of 0 to 3 counts as paused. A state outside that
    // range answers 0, which is none of the kState constants.
    if (state >= 0 && state <= 3)
        return kStatePaused;
    return 0;
}

void Player::SetBaseUrl(const char16_t* url)
{
    // Player's own copy is read on this thread only; loads on other threads
    // read the manager's, which guards it.
    baseUrl_ = url ? url : u"";
    manager_.SetBaseUrl(baseUrl_);
}

void Player::SetRenderFlag(const uint8_t* flag)
{
    Reporting(1386, false, [&] {
        // A null flag keeps the stored option, yet the context is still reopened. The option is
        // stored first because the posted command may run at once.
        if (flag)
            renderOption_ = *flag != 0;
        if (controller_)
            controller_->PostCommand(kReopenRenderContext, nullptr, nullptr);
        return true;
    });
}

int32_t Player::SetClientMode(int32_t mode)
{
    return Reporting(1479, int32_t{0}, [&] {
        QVLogMessage(1, kSource, 1460, QVLOG_PLAYER, u"\"PLAYER: Client mode set: %ld.\"", mode);
        // The exchange yields the old mode in the same step, and render mode is touched only when
        // its bit changes. Setting the same bit again therefore does not bring back a render mode
        // that ReportError switched off.
        const int32_t previous = clientMode_.exchange(mode);
        SetClientModeFlag((mode & kClientModeClient) != 0);
        const bool wasRendering = (previous & kClientModeRender) != 0;
        const bool rendering = (mode & kClientModeRender) != 0;
        if (rendering != wasRendering)
            SetRenderMode(rendering);
        return mode;
    });
}

bool Player::StartClient()
{
    dirty_ = true;
    if (!controller_)
        return false;
    return Reporting(807, false, [&] {
        QVLogMessage(1, kSource, 790, QVLOG_PLAYER, u"\"PLAYER: Starting controller...\"");
        {
            // A thread left running after a stop keeps the stop it had.
            std::lock_guard hold(controlScriptsLock_);
            // The fresh stop object must be in place before Start, because OnThreadStarted
            // installs whatever controlScripts_ holds by then.
            controlScripts_ = std::make_shared<ScriptThreadStop>();
        }
        // The controller receives the player and the addresses of two of its members, so the
        // player must outlive the thread. For a thread that would not stop,
        // KeepAliveWhileAbandoned provides that.
        if (!controller_->Start(this, &statistics_, &controlThreadId_))
            ThrowQVException(kSource, 799, kStartRefused);
        QVLogMessage(1, kSource, 803, QVLOG_PLAYER, u"\"PLAYER: Client started.\"");
        return true;
    });
}

void Player::OnThreadStarted()
{
    std::lock_guard hold(controlScriptsLock_);
    ScriptThreadStop::Install(controlScripts_);
}

// Copies the shared pointer under the lock and makes the request outside it, so the stop object
// stays alive even if StartClient replaces it meanwhile. Before the first start there is nothing
// to request.
void Player::EndControlThreadScripts() noexcept
{
    std::shared_ptr<ScriptThreadStop> scripts;
    {
        std::lock_guard hold(controlScriptsLock_);
        scripts = controlScripts_;
    }
    if (scripts)
        scripts->Request();
}

bool Player::StopClient()
{
    return Reporting(841, true, [&] {
        QVLogMessage(1, kSource, 820, QVLOG_PLAYER, u"\"PLAYER: Client stopping...\"");
        if (controller_) {
            controller_->Stop();
            QVLogMessage(1, kSource, 830, QVLOG_PLAYER, u"\"PLAYER: Controller stopped\"");
            controlThreadId_ = 0;
        }
        // An abandoned thread may still be working with the deferred commands, so they are left
        // alone. Otherwise discarding them also tells the caller of a held redraw that it was
        // dropped.
        if (!controller_ || !controller_->IsAbandoned())
            deferred_.Discard();
        QVLogMessage(1, kSource, 838, QVLOG_PLAYER, u"\"PLAYER: Client stopped\"");
        return true;
    });
}

// Each caller passes its own line and error code, so the exception names the operation that lacked
// a controller rather than this helper.
CController& Player::RequireController(int32_t line, HRESULT code)
{
    if (!controller_)
        ThrowQVException(kSource, line, code);
    return *controller_;
}

bool Player::DoPause()
{
    CController& controller = RequireController(878, kNoController);
    // Read before Pause changes it, as this is what the method answers. False from Pause can thus
    // simply mean that the player was not playing.
    const bool wasPlaying = controller.GetPlayState() == CController::PlayState::kPlaying;
    controller.Pause();
    QVLogMessage(1, kSource, 885, QVLOG_PLAYER, u"\"PLAYER: DoPause - paused...\"");
    return wasPlaying;
}

bool Player::DoPlay()
{
    RequireController(923, kNoController).Play();
    QVLogMessage(1, kSource, 930, QVLOG_PLAYER, u"\"PLAYER: DoPlay - play...\"");
    return true;
}

bool Player::Pause()
{
    return Reporting(904, false, [&] { return DoPause(); });
}

bool Player::Play()
{
    return Reporting(949, false, [&] { return DoPlay(); });
}

bool Player::Step()
{
    return Reporting(862, true, [&] {
        CController& controller = RequireController(856, kNoControllerToStep);
        QVLogMessage(1, kSource, 858, QVLOG_PLAYER, u"\"PLAYER: Stepping the controller...\"");
        controller.Step();
        return true;
    });
}

bool Player::Restart()
{
    return Reporting(966, true, [&] {
        // The reset is only posted, so true does not mean it has happened, and it is also the
        // answer without a controller.
        if (controller_)
            controller_->PostCommand(kReset, nullptr, nullptr);
        return true;
    });
}

bool Player::PostError(void* reserved)
{
    dirty_ = true;
    return Reporting(1021, true, [&] {
        if (controller_)
            controller_->PostCommand(kError, nullptr, reserved);
        return true;
    });
}

bool Player::RegisterInterpreters(IInterpreterRegistry* registry)
{
    try {
        // A negative result and an exception both come out as false.
        return UCXCoordinator::Instance().RegisterInterpreters(registry) >= 0;
    } catch (...) {
        return false;
    }
}

bool Player::UnregisterInterpreter(IInterpreterRegistry* registry)
{
    Swallowing([&] { UCXCoordinator::Instance().UnregisterInterpreters(registry); });
    return true;
}

void Player::GetComponentFactory(CComponentFactory** out)
{
    if (out)
        *out = &CComponentFactory::Instance();
}

void Player::GetValueFactory(CValueFactory** out)
{
    if (out)
        *out = &CValueFactory::Instance();
}

void Player::GetInterpreterRegistry(IInterpreterRegistry** out)
{
    UCXCoordinator::Instance();
    if (out)
        *out = &BuiltInInterpreterRegistry::Instance();
}

bool Player::ControlOption(int32_t option, intptr_t* value)
{
    // Null values and unknown options also answer true, so the result does not tell whether
    // anything was read or set.
    if (!value)
        return true;
    switch (option) {
    // The caller gets the address of the live statistics, not a copy, so it is valid only as long
    // as the player.
    case 1:
        *value = reinterpret_cast<intptr_t>(&statistics_);
        break;
    case 2:
        *value = controller_ && controller_->GetFrameLimiter() ? 1 : 0;
        break;
    case 3:
        // Any value but 0 turns the limiter on, so 5 does the same as 1. Without a controller the
        // setting is not kept for later.
        if (controller_)
            controller_->SetFrameLimiter(*value != 0);
        break;
    default:
        break;
    }
    return true;
}

void Player::SetScaleMode(int32_t mode)
{
    dirty_ = true;
    std::lock_guard hold(viewLock_);
    // Value and flag change under one lock, so a reader holding it cannot see the flag without the
    // mode that belongs to it.
    scaleMode_ = mode;
    scaleModeSet_ = true;
}

void Player::SetPresentationSize(const Rect* size)
{
    dirty_ = true;
    std::lock_guard hold(viewLock_);
    // Null clears the flag but leaves the old numbers in presentationSize_, so the size counts
    // only while the flag is set.
    presentationSizeSet_ = size != nullptr;
    if (size)
        presentationSize_ = *size;
}

void Player::SetBorderColor(uint32_t packedColor)
{
    dirty_ = true;
    std::lock_guard hold(viewLock_);
    borderColor_ = packedColor;
    borderColorSet_ = true;
}

bool Player::RegisterControllerListener(int32_t type, void (*callback)(int32_t, RefCounted*, int32_t, void*),
                                        void* user, int32_t* id)
{
    // Without a controller nothing is registered and id is not written, yet the answer is true.
    // Callers should give id a starting value.
    if (controller_)
        controller_->RegisterListener(type, callback, user, id);
    return true;
}

void Player::UnregisterControllerListener(int32_t id)
{
    if (controller_)
        controller_->UnregisterListener(id);
}

void Player::ReadPixels(uint8_t* buffer, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The control thread deletes the context (commands 9 and 11) only once
    // no read holds it.
    std::shared_lock hold(renderContextLock_);
    IRenderContext* renderContext = renderContext_;
    // This exception is not caught here and reaches the caller, for instance when the pixels are
    // read before a render context exists.
    if (!renderContext)
        ThrowQVException(kSource, 2188, kPlayerFailure);
    renderContext->ReadPixels(buffer, x, y, width, height);
}

int32_t Player::GetPresentationTime()
{
    // The control thread restarts and pauses the timer in every frame: the
    // time is read there, between frames.
    int32_t time = 0;
    // The time stays 0 when no presentation is active, so 0 can mean either that or the very
    // start.
    RunOnControlThread([&] {
        if (CPresentation* presentation = activePresentation_)
            time = presentation->GetTime();
    });
    return time;
}

int32_t Player::SetPresentationTime(int32_t ms)
{
    int32_t time = 0;
    RunOnControlThread([&] {
        CPresentation* presentation = activePresentation_;
        if (!presentation)
            return;
        // Read before the time is frozen, so the caller gets the time the presentation had before
        // the change.
        time = presentation->GetTime();
        presentation->SetFrozenTime(ms);
    });
    return time;
}

Rect Player::GetWindowRect() const
{
    std::lock_guard hold(viewLock_);
    // Answers a copy, because a reference would be read after the lock is gone.
    return windowRect_;
}

bool Player::IsPlaying() const
{
    return controller_ && controller_->GetPlayState() == CController::PlayState::kPlaying;
}

Rect Player::GetViewport() const
{
    std::lock_guard hold(viewLock_);
    return viewport_;
}

void Player::OnNotify(int32_t type, int32_t value)
{
    if (type == kNotifyPresentationActivated) {
        QVLogMessage(1, kSource, 1500, QVLOG_PLAYER, u"\"PLAYER: NOTIFYTYPE_PRESENTATIONACTIVATED\"");
        messageFilter_.Reset();
        const Rect window = GetWindowRect();
        // The manager is itself one of these listeners, so it learns the window rectangle before
        // the presentation is looked up. GetWindowRect has released the lock by now, leaving
        // listeners free to take it.
        viewportListeners_.ForEach([&](IViewportListener* listener) { listener->OnViewportChanged(window); });
        CPresentation* presentation = manager_.FindPresentation(value);
        // Stored before the host is notified, so that whatever the host asks in answer already
        // concerns the new presentation. An unknown id stores null, and the cursor below is then
        // set to 0.
        activePresentation_ = presentation;
        hostProxy_.Notify(3, value);
        activationPending_ = true;
        hostProxy_.SetCursor(presentation ? presentation->GetTarget(CPresentation::kCursorCurrent) : 0);
    } else if (type == kNotifyOlderVersion) {
        hostProxy_.Notify(4, value);
    }
}

std::unique_ptr<IScriptWorld> Player::MakeScriptWorld()
{
    // The world keeps using scriptThread_, a member of this player, so it must end before the
    // player does.
    return std::make_unique<DOMManager>(&scriptThread_);
}

bool Player::NextHostObject(bool* started, IScriptableObject** object)
{
    // Walks a list of one: the first call finds started false, sets it and hands out the object,
    // and the next call answers false. The object is a member of the player, so the caller does
    // not own it.
    if (!started || !object || *started)
        return false;
    *started = true;
    std::shared_ptr<IScriptableObject> hostInfo;
    // When the host gives no information, whatever the call may have left in the pointer is
    // dropped, and the script object gets null as that source.
    if (!hostProxy_.GetHostInfo(&hostInfo))
        hostInfo.reset();
    scriptObject_.SetSources(std::move(hostInfo), &statistics_);
    *object = &scriptObject_;
    return true;
}

void Player::OnBroadcast(const int32_t* message, void* value)
{
    // The first number of a message is the id of the player it is meant for, so player 2 ignores
    // one that starts with 1. The value is a number carried in a pointer, and only its low 32 bits
    // are passed on.
    if (message && message[0] == playerId_)
        hostProxy_.Notify(1, static_cast<int32_t>(reinterpret_cast<intptr_t>(value)));
}


