#pragma once
// A player as a host makes it: created with a recording host, given a
// window of a sample's size, drawing off-screen with software GL.
#include "samples/SampleCatalog.h"
#include "tests/support/GLTestSupport.h"
#include "tests/support/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <string>

class HeadlessPlayer : public CreatedPlayer {
public:
    explicit HeadlessPlayer(const SampleEntry& entry);

    bool IsReady() const { return ready_; }

    // Loads the URL through the player and waits until it is active.
    ::testing::AssertionResult Load(const std::string& url);
    // Steps the given number of frames and reads the last back.
    PixelImage Frames(int32_t count);
    // Plays at least the given number of frames and reads one back while
    // playing (the read is served inside a frame).
    PixelImage PlayFrames(int32_t count);
    PixelImage ReadFrame();

private:
    bool HasFailedProgress() const;

    Rect window_;
    int handle_ = 0;
    bool ready_ = false;
};

// Where the build wrote the sample's file.
std::string SamplePath(const SampleEntry& entry);
