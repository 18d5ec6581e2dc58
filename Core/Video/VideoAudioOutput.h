#pragma once
// A video's sound in the sound kit's mixer: one more voice, fed by the media
// source's decode worker through the audio sink it offers, with the
// playback's volume and balance in hundredths of a decibel. The sink takes
// what fits the voice's buffer and answers 0 while it is full (a paused
// voice holds it full, so a paused video decodes no further audio); a
// restart (the start, every seek) drops what is buffered. Without a voice
// (kit not running, none free, or the kit closed under it) the sink drops
// what it is given, so the video plays on, silent. Every call may come from
// any thread.
#include "Platform/Media/MediaAudioSink.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace SoundKit {
class PushStream;
}

class VideoAudioOutput final : public Media::MediaAudioSink {
public:
    // Touches nothing of the kit until Open.
    VideoAudioOutput();
    // Gives its voice back.
    ~VideoAudioOutput() override;
    VideoAudioOutput(const VideoAudioOutput&) = delete;
    VideoAudioOutput& operator=(const VideoAudioOutput&) = delete;

    // Takes a voice of the kit's mixer, paused, with the gains of the
    // current volume and balance. False when the kit is not running or no
    // voice is free. Opening again gives the old voice back first.
    bool Open();
    bool IsOpen() const;
    // The rate the sink takes: the kit's mixing rate (the media source's
    // audioRate).
    int32_t GetRate() const;
    // What the media source writes into (this object; it must outlive the
    // source or the source's Stop).
    Media::MediaAudioSink* GetSink() { return this; }

    // Clamped to -10000..0 and heard at once.
    void SetVolume(int32_t volume);
    int32_t GetVolume() const { return volume_; }
    // Clamped to -10000..10000 and heard at once.
    void SetBalance(int32_t balance);
    int32_t GetBalance() const { return balance_; }
    // What a load does to the sound: the stored volume is heard, or full
    // volume (0) while the process is in client mode. The stored volume is
    // kept.
    void ApplyLoadVolume();

    // The voice plays what is buffered and takes more.
    void Play();
    // The voice holds; what is buffered waits.
    void Pause();
    // Pauses and drops what is buffered.
    void Stop();

    // Where the sound being mixed is in the media, in seconds: the last
    // restart's time plus what the mix took since. False until the mix has
    // taken a frame since the last restart (no sound yet: the caller keeps
    // its own clock).
    bool GetClockSeconds(double& seconds) const;
    // Frames waiting in the voice's buffer.
    size_t GetBufferedFrames() const;

    // The sink's side.
    size_t WriteAudio(const float* stereoFrames, size_t frameCount) override;
    void RestartAudio(double seconds) override;

private:
    void ApplyGains(int32_t volume);
    void ReleaseVoice();
    bool HasLiveVoice() const;

    mutable std::mutex lock_;
    std::shared_ptr<SoundKit::PushStream> stream_;
    int32_t voice_ = -1;
    int32_t rate_ = 0;
    std::atomic<int32_t> volume_{0};
    std::atomic<int32_t> balance_{0};
    double restartSeconds_ = 0.0;
};
