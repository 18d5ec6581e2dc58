#pragma once
// The clips the media tests read, written once per test program.
#include "samples/GeneratedVideoClip.h"
#include "tests/support/TempDirectory.h"

#include <filesystem>
#include <string>

class MediaTestClips {
public:
    static MediaTestClips& Get();
    // 2 s, 160 x 120, with a tone.
    const std::filesystem::path& Clip() const { return clip_; }
    std::string ClipBytes() const { return TempDirectory::ReadFile(clip_); }
    // One frame of the given size, no audio.
    std::filesystem::path Sized(int32_t width, int32_t height) const;
    const TempDirectory& Directory() const { return directory_; }

private:
    MediaTestClips();
    TempDirectory directory_;
    std::filesystem::path clip_;
};
