/*
 * Wires the playback to its owner and sink in the constructor, so that a load can follow at once.
 */
#include "tests/support/ReadyVideoPlayback.h"

#include "tests/support/MediaTestClips.h"

ReadyVideoPlayback::ReadyVideoPlayback()
{
    // Both are declared before the playback and so are destroyed after it.
    playback.Init(&owner, &sink);
    playback.SetLocalOrigin(true);
    playback.Initialize();
}

bool ReadyVideoPlayback::Load(const std::filesystem::path& path)
{
    return playback.Load(WideString(path.string().c_str()));
}

bool ReadyVideoPlayback::LoadClip() { return Load(MediaTestClips::Get().Clip()); }
