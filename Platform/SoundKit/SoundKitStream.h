#pragma once
// One open kit stream: its file, its decoder and the thread that decodes
// ahead into a ring of frames at the output rate, which the mixer drains.
// A decode failure (an exception included) ends the stream with an error;
// it never leaves the thread.
#include "Platform/SoundKit/AudioDecoder.h"
#include "Platform/SoundKit/FrameRing.h"
#include "Platform/SoundKit/KitFile.h"
#include "Platform/SoundKit/SoundKit.h"
#include "Platform/SoundKit/StereoResampler.h"
#include "Platform/SoundKit/VoiceSource.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace SoundKit {

class Stream final : public VoiceSource, public std::enable_shared_from_this<Stream> {
public:
    // Opens the file by name and its decoder, and starts decoding from
    // startMs on. Null with the reason when either fails.
    static std::shared_ptr<Stream> Open(const FileCallbacks& callbacks, const void* name, uint32_t mode,
                                        int32_t outputRate, int32_t startMs, std::string& whyNot);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    void SetTime(int32_t ms);
    int32_t GetLengthMs() const;
    std::string GetError() const;

    // Up to count frames into out; with wait, blocks (bounded) until that
    // many are decoded or the stream has no more to give.
    size_t ReadFrames(float* out, size_t count, bool wait) override;
    // Decoded to its end (or failed), nothing left to read, no jump pending.
    bool IsFinished() const override;

    void SetEndCallback(EndCallback callback, void* userData);
    // Tells the end callback, unless the stream was closed.
    void NotifyEnd() override;
    // Ends decoding, waiting at most the given time for the thread; no end
    // callback runs once this returns.
    void Close(std::chrono::milliseconds wait);
    // Of every stream of the process.
    static int32_t GetRunningDecoderCount();

private:
    Stream(std::unique_ptr<KitFile> file, std::unique_ptr<AudioDecoder> decoder, bool loop, int32_t outputRate);
    void Start();
    // Asks the decoder to go on from the time; the lock held.
    void PlaceAt(int32_t ms);
    void Run() noexcept;
    void DecodeUntilStopped();
    // False when the thread is asked to stop.
    bool WaitForWork(int64_t& seekTo, uint64_t& generation);
    void Deliver(const std::vector<float>& frames, uint64_t generation);
    void MarkDecodedToEnd(uint64_t generation);
    void Fail(const std::string& why);

    std::unique_ptr<KitFile> file_;
    std::unique_ptr<AudioDecoder> decoder_;
    const bool loop_;
    const int32_t sourceRate_;
    const int64_t lengthFrames_;
    StereoResampler resampler_;
    size_t chunkFrames_;
    // Free frames the ring needs before another chunk is decoded.
    size_t room_;

    mutable std::mutex lock_;
    std::condition_variable workReady_;
    std::condition_variable framesReady_;
    std::condition_variable threadEnded_;
    FrameRing ring_;
    bool decodedToEnd_ = false;
    bool seekPending_ = false;
    int64_t seekFrame_ = 0;
    uint64_t generation_ = 0;
    bool stop_ = false;
    bool threadRunning_ = false;
    std::string error_;
    std::thread thread_;

    std::mutex callbackLock_;
    EndCallback endCallback_ = nullptr;
    void* endUserData_ = nullptr;
    bool closed_ = false;
};

} // namespace SoundKit
