/*
 * Records sizes, colours and passes in a log owned by the test, which outlives the context.
 * Counters are atomics, while the settings of the last frame are guarded by a mutex.
 */
#include "tests/support/FrameRecordingRenderContext.h"

#include "Common/Code/QVExceptionClass.h"

void FrameRecordingRenderContext::Render()
{
    // Counts failed passes too. With failingPasses at 1 and three items pending, the first call
    // raises and leaves the three pending; the second files 3 as itemsOfLastPass.
    ++log_.rendered;
    if (log_.failingPasses > 0) {
        --log_.failingPasses;
        ThrowQVException(u"Core\\Render2\\GLRenderContext", 1, static_cast<HRESULT>(0x80043A98));
    }
    log_.itemsOfLastPass = log_.pendingItems.exchange(0);
}

void FrameRecordingRenderContext::SetWindowSize(int32_t width, int32_t height)
{
    std::lock_guard hold(log_.lock);
    log_.last.windowWidth = width;
    log_.last.windowHeight = height;
}

void FrameRecordingRenderContext::SetPresentationSize(int32_t width, int32_t height)
{
    std::lock_guard hold(log_.lock);
    log_.last.presentationWidth = width;
    log_.last.presentationHeight = height;
}

void FrameRecordingRenderContext::SetViewport(const Rect* viewport)
{
    std::lock_guard hold(log_.lock);
    // A null viewport keeps the one recorded before.
    if (viewport)
        log_.last.viewport = *viewport;
}

void FrameRecordingRenderContext::SetScaleMode(int32_t mode)
{
    std::lock_guard hold(log_.lock);
    log_.last.scaleMode = mode;
}

void FrameRecordingRenderContext::SetBackgroundColor(float red, float green, float blue)
{
    std::lock_guard hold(log_.lock);
    log_.last.background[0] = red;
    log_.last.background[1] = green;
    log_.last.background[2] = blue;
}

FrameRecordingRenderContext::Frame FrameRecordingRenderContext::LastFrame(const Log& log)
{
    // Copied under the lock, so a width is never paired with the height of another call.
    std::lock_guard hold(log.lock);
    return log.last;
}
