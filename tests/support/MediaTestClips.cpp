/*
 * Writes the shared clip when Get is first called, and clips of other sizes when they are first
 * asked for.
 */
#include "tests/support/MediaTestClips.h"

MediaTestClips& MediaTestClips::Get()
{
    static MediaTestClips clips;
    return clips;
}

MediaTestClips::MediaTestClips()
    : clip_(directory_.FilePath("clip.mp4"))
{
    GeneratedVideoClip{}.Write(clip_);
}

std::filesystem::path MediaTestClips::Sized(int32_t width, int32_t height) const
{
    // The name is the cache key: 64 by 32 gives sized-64x32.mp4, which later calls reuse.
    const auto path = directory_.FilePath("sized-" + std::to_string(width) + "x" + std::to_string(height) + ".mp4");
    if (!std::filesystem::exists(path))
        GeneratedVideoClip{width, height, 1, false}.Write(path);
    return path;
}
