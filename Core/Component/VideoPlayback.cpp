/*
 * Keeps the installed maker in one process-wide atomic, which Create reads and calls.
 */
#include "Core/Component/VideoPlayback.h"

#include <atomic>

namespace {
std::atomic<VideoPlaybacks::Maker> g_maker{nullptr};
} // namespace

VideoPlaybacks::Maker VideoPlaybacks::Install(Maker maker) { return g_maker.exchange(maker); }

std::unique_ptr<IVideoPlayback> VideoPlaybacks::Create(IVideoPlaybackOwner& owner, VideoFrameSink& sink)
{
    // Read once, so the maker tested is the maker called.
    const Maker maker = g_maker.load();
    return maker ? maker(owner, sink) : nullptr;
}
