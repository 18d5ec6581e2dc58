#pragma once
// The data object of a music asset: playback settings and the URL of the
// file its component streams. Values are stored as given; the sound output
// clamps volume and balance.
#include "Core/Utility/ComponentTypeCode.h"
#include "Core/VirtualAssets/Publishable.h"

#define TUVIK_MUSIC_ATTRIBUTES(X) \
    X(43, Volume, float, (100.0f), Plain)              \
    X(44, Balance, float, (0.0f), Plain)               \
    X(45, Polyphonic, bool, (false), Plain)            \
    X(46, Loop, bool, (false), Plain)                  \
    X(47, Run, bool, (true), Plain)                    \
    X(48, Cue, float, (0.0f), Plain)                   \
    X(49, RemoteSrc, WideString, (), Plain)            \
    X(50, Connect, bool, (true), Plain)                \
    X(51, Preview, bool, (false), Plain)               \
    X(52, Duration, float, (0.0f), Plain)

class MusicPublishable : public Publishable {
public:
    MusicPublishable() : Publishable(kTypeMusic) {}

    TUVIK_MUSIC_ATTRIBUTES(TUVIK_ATTRIBUTE_MEMBERS)

    void Assign(const Publishable& other) override;
    Publishable* Clone() const override;
    MusicPublishable* AsMusicPublishable(int32_t) { return this; }

private:
    TUVIK_MUSIC_ATTRIBUTES(TUVIK_ATTRIBUTE_FIELD)
};
