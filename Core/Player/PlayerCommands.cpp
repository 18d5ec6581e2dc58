// The player's side of the control thread: the commands the host's thread
// posts, the frame tick, the begin-frame sizing and the render context's
// life. Everything here runs on the control thread, which owns GL.
#include "Common/Code/QVLog.h"
#include "Core/Component/Scene.h"
#include "Core/Controller/CommandCompletion.h"
#include "Core/Player/Player.h"
#include "Core/Player/PlayerCommandRecords.h"
#include "Core/Player/ViewportLayout.h"
#include "Core/Presentation/Presentation.h"
#include "Core/RenderInterface/IRenderContext.h"
#include "Core/Utility/ClientMode.h"
#include "Core/Utility/PackedColor.h"

using namespace PlayerErrors;

namespace {
// These are the two commands OnCommand may put off until the next tick or idle pass; all others
// run as soon as they are taken.
bool IsDeferrable(int32_t code)
{
    return code == Player::kRedraw || code == Player::kResize;
}

// Runs a frame's filing and drawing. When it fails, the items it filed go
// with it: kept, they would be drawn again with the next frame's, even
// after their presentation is gone.
template <typename Frame>
void DrawFrame(IRenderContext& renderContext, Frame frame)
{
    try {
        frame();
    } catch (...) {
        renderContext.DropRenderItems();
        throw;
    }
}
} // namespace

template <typename Action>
void Player::ReportingControlFailures(Action action)
{
    try {
        action();
    } catch (const CQVExceptionClass& error) {
        // Compared as unsigned because failure codes are negative as signed values: E_FAIL is
        // -2147467259 signed but 0x80004005 here. A code in the range is reported as it is, but
        // the message id is the range's first code whichever error came, and the error's own text
        // is left out.
        const uint32_t code32 = static_cast<uint32_t>(error.GetCode());
        if (code32 >= kReportedFirst && code32 <= kReportedLast)
            ReportError(error.GetCode(), static_cast<int32_t>(kReportedFirst), u"", kSource, 1561);
    } catch (...) {
        // Only the engine's own codes are reported to the host; the command
        // loop goes on either way.
    }
}

void Player::OnCommand(int32_t code, RefCounted* object, void* param)
{
    ReportingControlFailures([&] {
        if (code == ControlLoop::kControlCommand) {
            // The subcode travels in the pointer value itself, so param must not be dereferenced.
            const intptr_t subcode = reinterpret_cast<intptr_t>(param);
            if (subcode == ControlLoop::kPause || subcode == ControlLoop::kPlay) {
                ApplyPlayState();
                // Draws the still frame after a pause. After a play, RedrawNow returns at once
                // while IsPlaying() holds, and the ticks do the drawing.
                RedrawNow(nullptr);
            }
        } else if (code == kEvent) {
            // The holder keeps the event for the whole dispatch. With no active presentation the
            // event is dropped.
            RefHolder<CEvent> event(static_cast<CEvent*>(object));
            if (CPresentation* presentation = activePresentation_)
                presentation->DispatchEvent(event.Get());
        } else if (IsDeferrable(code) && !IsClientMode()) {
            deferred_.Defer(code, object, param);
        } else {
            HandleCommand(code, object);
        }
    });
}

void Player::OnIdle()
{
    // A failure in a deferred command ends inside this wrapper, so the threads waiting for a pixel
    // read or a control call are still served below.
    ReportingControlFailures([&] { RunDeferredCommands(); });
    ServeReadRequests();
    controlCalls_.RunPending();
}

void Player::RunDeferredCommands()
{
    // Goes straight to HandleCommand: through OnCommand a redraw or resize would only be deferred
    // again.
    deferred_.RunAll([this](int32_t code, RefCounted* object, void*) { HandleCommand(code, object); });
}

void Player::HandleCommand(int32_t code, RefCounted* object)
{
    switch (code) {
    case kRedraw:
        RedrawNow(object);
        break;
    case kResize:
        // A resize without a record changes nothing and does not mark the view dirty.
        if (object)
            ApplyWindowRect(static_cast<ResizeRecord*>(object)->rect);
        break;
    case kMouseEvent:
        messageFilter_.DeliverMouseEvent(static_cast<CEvent*>(object));
        break;
    case kReset:
        messageFilter_.Reset();
        if (CPresentation* presentation = activePresentation_)
            presentation->Reset();
        // While playing, the next tick shows the reset presentation; otherwise no tick would draw
        // it, so one frame is drawn here.
        if (!IsPlaying())
            RedrawNow(nullptr);
        break;
    case kError:
        // Throws to the wrapper in OnCommand, so control does not fall into the next case.
        ThrowQVException(kSource, 2319, kPlayerFailure);
    case kOpenRenderContext: {
        // Declared before the work so that a thread waiting on this command is released even when
        // the work throws.
        CompleteOnExit complete(object);
        OpenRenderContext();
        break;
    }
    case kReopenRenderContext:
        ReopenRenderContext();
        break;
    case kCreateRenderContext: {
        CompleteOnExit complete(object);
        MakeRenderContext();
        break;
    }
    case kDestroyRenderContext:
        DeleteRenderContext();
        break;
    case kEndScriptWorlds:
        manager_.DestroyScriptWorlds();
        break;
    case kLoadPresentation:
        if (auto* record = static_cast<LoadRecord*>(object)) {
            // The active presentation is set to id 0 before loading begins; the end of the load
            // activates the record's own presentation.
            manager_.SetActivePresentation(0);
            LoadOnThisThread(record->presentationId, record->stream, record->url, record->source);
        }
        break;
    default:
        break;
    }
}

void Player::MakeRenderContext()
{
    // The new context is made before the current one is deleted, so when the factory gives none
    // the throw leaves the current one in place.
    std::unique_ptr<IRenderContext> made = options_.renderContextFactory(1);
    if (!made)
        ThrowQVException(kSource, 2347, kPlayerFailure);
    // A read from the host's thread wakes a paused control thread, which
    // serves it when idle.
    made->SetReadRequestWaker([this] {
        // kNothing reaches HandleCommand's default case and does no work; the post itself is what
        // wakes the thread.
        if (controller_)
            controller_->PostCommand(kNothing, nullptr, nullptr);
    });
    DeleteRenderContext();
    // From here the player owns the context through a plain pointer, and DeleteRenderContext is
    // what frees it.
    renderContext_ = made.release();
}

void Player::DeleteRenderContext()
{
    IRenderContext* doomed = renderContext_;
    if (!doomed)
        return;
    // A read from the host's thread waits for this thread to serve it:
    // reads are refused first, so each one in progress returns at once.
    doomed->StopReadRequests();
    {
        // Waits for read-backs that hold the lock shared; later ones find null. The object can
        // then be deleted after the lock is let go, since no reader still holds the pointer.
        std::unique_lock hold(renderContextLock_);
        renderContext_ = nullptr;
    }
    delete doomed;
}

void Player::ReopenRenderContext()
{
    // Without this BeginFrame would return early, and the new context would never get the colour,
    // scale mode, sizes and viewport set on the old one.
    dirty_ = true;
    DeleteRenderContext();
    MakeRenderContext();
    OpenRenderContext();
    BeginFrame();
}

void Player::OpenRenderContext()
{
    IRenderContext* renderContext = renderContext_;
    if (!renderContext)
        ThrowQVException(kSource, 2602, kPlayerFailure);
    try {
        QVLogMessage(1, kSource, 2605, QVLOG_PLAYER, u"\"PLAYER: Opened Render Context - OpenRenderContext().\"");
        void* window = nullptr;
        Rect rect;
        {
            // The window and rectangle are copied so that viewLock_ is not held during Open; it is
            // taken again afterwards to update the rectangles.
            std::lock_guard hold(viewLock_);
            window = window_;
            rect = windowRect_;
        }
        renderContext->Open(window, rect.Width(), rect.Height());
        std::lock_guard hold(viewLock_);
        if (renderOption_) {
            // Saved only once, or a second open would overwrite the host's rectangle with the
            // output size. With a window of 800x600 and an output of 1920x1080, the first open
            // saves 800x600 and windowRect_ becomes 1920x1080; a second open keeps the saved
            // 800x600, and an open with the option off puts it back.
            if (savedWindowRect_.IsEmpty())
                savedWindowRect_ = windowRect_;
            TakeOutputSizeLocked(renderContext);
        } else if (!savedWindowRect_.IsEmpty()) {
            windowRect_ = savedWindowRect_;
            savedWindowRect_ = Rect{};
        }
    } catch (...) {
        // An open that fails leaves the context closed; the host sees it as
        // nothing drawn.
    }
}

bool Player::ControlThreadServesCalls() const
{
    const int32_t state = controller_ ? controller_->GetPlayState() : 0;
    return state != 0 && state != CController::PlayState::kStopped && !controller_->IsAbandoned();
}

void Player::OutsideFrameLock(const std::function<void()>& call)
{
    // A frame holds the controller's lock, then the root scene's: both go
    // for the wait and come back in that order.
    const bool control = controller_ && ControlLoop::RunningClient() == this;
    // On any other thread all three pointers stay null and both depths 0, so the call simply runs
    // with no lock touched.
    CriticalSection* frames = control ? controller_->GetFrameLock() : nullptr;
    CPresentation* presentation = control ? activePresentation_.load() : nullptr;
    CScene* scene = presentation ? presentation->GetRootScene() : nullptr;
    // The locks can be held several times over, so each release returns its depth and retake
    // enters as many times: a depth of 2 is entered twice again.
    const int32_t sceneDepth = scene ? scene->UnlockAll() : 0;
    const int32_t frameDepth = frames ? frames->LeaveAll() : 0;
    const auto retake = [&] {
        if (frames)
            frames->EnterTimes(frameDepth);
        if (scene)
            scene->Relock(sceneDepth);
    };
    try {
        call();
    } catch (...) {
        // The callers unwinding from this exception still expect to hold the locks, so they are
        // retaken before it goes on.
        retake();
        throw;
    }
    retake();
}

bool Player::RunOnControlThread(std::function<void()> work)
{
    // The control thread must run the work itself: queued, it would wait for a call that only this
    // thread serves.
    if (ControlLoop::RunningClient() == this) {
        work();
        return true;
    }
    const int32_t state = controller_ ? controller_->GetPlayState() : 0;
    if (state == 0 || state == CController::PlayState::kStopped) {
        // A thread that would not stop still runs: leave its objects alone.
        if (controller_ && controller_->IsAbandoned())
            return false;
        work();
        return true;
    }
    // OnIdle and OnTick serve this queue between frames.
    return controlCalls_.Call(std::move(work), kControlCallWaitMs);
}

void Player::ServeReadRequests()
{
    if (IRenderContext* context = renderContext_.load())
        context->ServeReadRequests();
}

void Player::TakeOutputSizeLocked(IRenderContext* renderContext)
{
    // With left and top at zero, the context can write its width and height straight into right
    // and bottom.
    windowRect_ = Rect{};
    if (renderContext)
        renderContext->GetOutputSize(&windowRect_.right, &windowRect_.bottom);
}

void Player::ApplyWindowRect(const Rect& rect)
{
    dirty_ = true;
    std::lock_guard hold(viewLock_);
    // With the render option on, the rectangle passed in is ignored and the context's output size
    // is used.
    if (renderOption_)
        TakeOutputSizeLocked(renderContext_);
    else
        windowRect_ = rect;
}

void Player::ApplyPlayState()
{
    CPresentation* presentation = activePresentation_;
    if (!presentation)
        return;
    const bool playing = IsPlaying();
    if (IsClientMode()) {
        if (playing)
            presentation->Play();
        else
            presentation->Pause();
    } else if (playing) {
        presentation->Resume();
    } else {
        presentation->Suspend();
    }
}

void Player::ApplyPendingActivation()
{
    // The exchange takes the request exactly once; an activation flagged after it stays pending
    // for the next frame.
    if (!activationPending_.exchange(false))
        return;
    // Applying the current rectangle again marks the view dirty, so the next BeginFrame lays out
    // the newly activated presentation.
    ApplyWindowRect(GetWindowRect());
    SetRenderMode(true);
    ApplyPlayState();
}

void Player::BeginFrame()
{
    IRenderContext* renderContext = renderContext_;
    if (!renderContext)
        ThrowQVException(kSource, 2650, kPlayerFailure);
    CPresentation* presentation = activePresentation_;
    const Rect window = GetWindowRect();
    // Returning here leaves dirty_ set, so the settings are still applied once there is a
    // presentation and a window with an area.
    if (!dirty_ || !presentation || window.IsEmpty())
        return;
    // Cleared before the settings are read: a change made during this pass sets it again and the
    // next frame picks it up.
    dirty_ = false;

    uint32_t border = 0;
    int32_t scaleMode = 0;
    Rect size;
    {
        std::lock_guard hold(viewLock_);
        // Unset values are read from the presentation every time.
        if (!borderColorSet_)
            borderColor_ = presentation->GetBorderColor();
        if (!scaleModeSet_)
            scaleMode_ = presentation->GetScaleMode();
        if (!presentationSizeSet_)
            presentationSize_ = presentation->GetPresentationSize();
        border = borderColor_;
        scaleMode = scaleMode_;
        size = presentationSize_;
    }
    // Channels of 0 to 255 become 0.0 to 1.0; 51, for example, gives 0.2.
    renderContext->SetBackgroundColor(ColorRed(border) / 255.0f, ColorGreen(border) / 255.0f,
                                      ColorBlue(border) / 255.0f);
    renderContext->SetScaleMode(scaleMode);
    // Listeners receive the window rectangle, before the new viewport is worked out, and are
    // called without viewLock_ held.
    viewportListeners_.ForEach([&](IViewportListener* listener) { listener->OnViewportChanged(window); });
    renderContext->SetWindowSize(window.Width(), window.Height());
    renderContext->SetPresentationSize(size.Width(), size.Height());

    const Rect viewport = LayoutViewport(scaleMode, window.Width(), window.Height(), size.Width(), size.Height());
    {
        std::lock_guard hold(viewLock_);
        viewport_ = viewport;
    }
    presentation->SetViewport(viewport);
    // The layers place themselves inside the presentation's render rect.
    presentation->SetRenderRect(viewport);
    renderContext->SetViewport(&viewport);
}

void Player::RedrawNow(RefCounted* completion)
{
    CompleteOnExit complete(completion);
    // While playing, ticks draw the frames. The completion is still completed on this early
    // return.
    if (!renderMode_ || !activePresentation_ || IsPlaying())
        return;
    IRenderContext* renderContext = renderContext_;
    if (!renderContext)
        ThrowQVException(kSource, 2266, kPlayerFailure);
    ApplyPendingActivation();
    BeginFrame();
    DrawFrame(*renderContext, [&] {
        // Loaded afresh because BeginFrame has called listeners since the check above; the context
        // renders even if the presentation is gone.
        if (CPresentation* presentation = activePresentation_)
            presentation->Render(renderContext);
        renderContext->Render();
    });
}

void Player::OnTick()
{
    ReportingControlFailures([&] { TickFrame(); });
    ServeReadRequests();
    controlCalls_.RunPending();
    // Sent after every tick, including one whose frame failed or drew nothing.
    hostProxy_.Notify(2, 0);
}

void Player::TickFrame()
{
    // Activation and deferred resizes come before BeginFrame so that the view they mark dirty is
    // sized in this same frame.
    ApplyPendingActivation();
    RunDeferredCommands();
    BeginFrame();
    IRenderContext* renderContext = renderContext_;
    CPresentation* presentation = activePresentation_;
    if (!renderMode_ || !presentation || !renderContext || !presentation->IsReady())
        return;
    int32_t point[2] = {0, 0};
    hostProxy_.GetCursorPos(&point[0], &point[1]);
    const bool inWindow = GetWindowRect().Contains(point[0], point[1]);
    messageFilter_.UpdateHover(inWindow, point);
    DrawFrame(*renderContext, [&] {
        presentation->Tick(renderContext, inWindow, point);
        // The tick can end with no active presentation. Throwing makes DrawFrame drop the items
        // already filed, so they are not rendered, and the cursor update is skipped.
        if (!activePresentation_)
            ThrowQVException(kSource, 2562, E_FAIL);
        renderContext->Render();
    });
    messageFilter_.UpdateCursor();
}
