#pragma once
// Short clips encoded with FFmpeg's own encoders, for the tests and the
// video sample (MPEG-4 part 2 video, AAC audio, in MP4 with its index first
// so it streams): a picture whose pixels follow from the frame number, and a
// sine tone.
//
// Frame n (25 per second, a key frame every 10): the top half is black with
// a white bar 16 pixels wide whose left edge is at 16 x (n mod (width/16));
// the bottom half is one grey, 40 + 3n on the video scale (16-235).
#include <cstdint>
#include <filesystem>
#include <string>

struct GeneratedVideoClip {
    int32_t width = 160;
    int32_t height = 120;
    int32_t frameCount = 50;
    bool withAudio = true;
    // The tone: 440 Hz, amplitude 0.5, mono at 44100 Hz.
    static constexpr int32_t kFramesPerSecond = 25;
    static constexpr int32_t kKeyFrameInterval = 10;
    static constexpr int32_t kAudioRate = 44100;
    static constexpr double kToneAmplitude = 0.5;

    // Writes the clip; throws std::runtime_error when FFmpeg fails.
    void Write(const std::filesystem::path& path) const;

    static int32_t BarLeft(int32_t frame, int32_t width) { return 16 * (frame % (width / 16)); }
    // The bottom half's grey as full-range 8-bit BGRA.
    static int32_t BottomGrey(int32_t frame);
    // The frame number whose bottom grey is nearest to `grey`.
    static int32_t FrameForGrey(int32_t grey);
};
