/*
 * Matches requests for a picture with deliveries by number. WantPicture raises wanted_, the loop
 * in Run takes and renders one picture and then sets met_, and WaitForPicture sleeps until met_
 * reaches its number. lock_ guards these counters but is let go during a delivery, which holds
 * taking_ instead, so a request never waits for a decode.
 */
#include "Core/Video/VideoStreamThread.h"

#include "Core/Video/DirectShowFilter.h"
#include "Core/Video/PlaybackClock.h"

#include <limits>

namespace {
// How often the thread looks for a due picture when none was.
constexpr auto kPollInterval = std::chrono::milliseconds(4);
} // namespace

// thread_ is declared last, so every member Run uses is built before it starts.
VideoStreamThread::VideoStreamThread(Media::MediaSource& source, const PlaybackClock& clock,
                                     DirectShowFilter& renderer, bool live)
    : source_(source), clock_(clock), renderer_(renderer), live_(live), thread_([this] { Run(); })
{
}

VideoStreamThread::~VideoStreamThread()
{
    {
        std::lock_guard hold(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    shown_.notify_all();
    thread_.join();
}

uint64_t VideoStreamThread::WantPicture()
{
    std::lock_guard hold(lock_);
    const uint64_t request = ++wanted_;
    wake_.notify_all();
    return request;
}

bool VideoStreamThread::WaitForPicture(uint64_t request, std::chrono::milliseconds timeout)
{
    std::unique_lock hold(lock_);
    // Stopping also ends the wait, but only a met request answers true.
    return shown_.wait_for(hold, timeout, [&] { return met_ >= request || stopping_; }) && met_ >= request;
}

void VideoStreamThread::Run()
{
    std::unique_lock hold(lock_);
    while (!stopping_) {
        const uint64_t request = wanted_;
        const bool wanted = request != met_;
        hold.unlock();
        bool shown = false;
        {
            const std::lock_guard taking(taking_);
            // Paused, the wanted picture may lie just after the position.
            const double at = live_ || (wanted && !clock_.IsRunning()) ? std::numeric_limits<double>::infinity()
                                                                       : clock_.GetPosition();
            try {
                shown = source_.TakeFrame(at, frame_) && renderer_.DoRenderSample(frame_);
            } catch (...) {
                // A sink that fails drops the picture; the next one is tried.
            }
        }
        hold.lock();
        if (shown && wanted) {
            // The number read before the take, not wanted_: if 5 was read and a seek has since
            // made it 6, met_ becomes 5 and the next round still owes 6.
            met_ = request;
            shown_.notify_all();
        }
        // After a shown picture the loop goes on at once, to catch up with the clock.
        if (!shown)
            wake_.wait_for(hold, kPollInterval, [&] { return stopping_ || wanted_ != request; });
    }
}
