#pragma once
// The data object of a video: an image with the playback settings and the
// source (a URL or a device name) of its media.
#include "Core/VirtualAssets/ImagePublishable.h"

#define TUVIK_VIDEO_ATTRIBUTES(X)                         \
    X(122, Volume, float, (100.0f), Plain)                \
    X(123, Loop, bool, (false), Plain)                    \
    X(124, Run, bool, (true), Plain)                      \
    X(125, Cue, float, (0.0f), Plain)                     \
    X(126, RemoteSource, WideString, (), Plain)           \
    X(127, Connect, bool, (false), Plain)

class VideoPublishable : public ImagePublishable {
public:
    VideoPublishable() : ImagePublishable(kTypeVideo) {}

    TUVIK_VIDEO_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)

    void Assign(const Publishable& other) override;
    Publishable* Clone() const override;
    VideoPublishable* AsVideoPublishable(int32_t) { return this; }

private:
    TUVIK_VIDEO_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
};
