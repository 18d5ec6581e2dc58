// Every video buffer of the engine plays through a CVideoDirectShow.
#include "Core/Component/VideoPlayback.h"
#include "Core/Video/VideoDirectShow.h"

namespace {
std::unique_ptr<IVideoPlayback> MakeVideoDirectShow(IVideoPlaybackOwner& owner, VideoFrameSink& sink)
{
    auto playback = std::make_unique<CVideoDirectShow>();
    playback->Init(&owner, &sink);
    return playback;
}

[[maybe_unused]] const bool g_installed = (VideoPlaybacks::Install(&MakeVideoDirectShow), true);
} // namespace
