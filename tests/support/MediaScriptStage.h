#pragma once
// A scripted presentation with the world's classes and media on stage,
// opened from a local folder and played by the test player, whose sound
// output is the kit's null output stepped by hand: layer "Stage" > sound
// "Beep" (a constant level, one second, looping, running), music "Tune"
// (half a second of a tone in "tune.mp3", looping, stopped) and box model
// "Box" > its material "Box paint" > video "Clip" (the media tests' clip,
// through recording playbacks, loaded but not running). One frame is
// played.
#include "tests/support/AssetScriptStage.h"
#include "tests/support/RecordingRenderContext.h"
#include "tests/support/RecordingVideoPlayback.h"
#include "tests/support/ScriptedPresentation.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TestSoundOutput.h"

#include <functional>
#include <vector>

class CMusic;
class CSound;
class CVideo;
class VAsset;

class MediaScriptStage {
public:
    static constexpr int16_t kBeepLevel = 16384;

    MediaScriptStage();

    std::string Value(const char16_t* source) { return scripted.Value(source); }
    // The host's lines (outputs and script errors) of a program.
    Lines Run(const char* program);
    void Frame();
    // Frames until the condition holds; false when it never does.
    bool FramesUntil(const std::function<bool()>& condition);
    // The loudest sample of one side (0 left, 1 right) over the next frames
    // of the mix.
    double MixedPeak(int side);

    VAsset* Find(const char16_t* name);
    CSound& Beep();
    CMusic& Tune();
    CVideo& Clip();
    // Plays the music and frames until it has buffered and opened its stream.
    bool TuneStreaming();
    // Waits until the video's worker has run every command it was given.
    void SettleClip();

    ScopedTestSoundOutput output;
    ScopedRecordingPlaybacks playbacks;
    TempDirectory files;
    ScriptedPresentation scripted;
    RecordingRenderContext renderContext;
};

// One program against a freshly staged tree: the host's lines, then what
// the components hold.
struct MediaProgramCase {
    const char* program;
    Lines lines;
    std::function<bool(MediaScriptStage&)> check;
};
void RunMediaProgramCases(const std::vector<MediaProgramCase>& cases);
