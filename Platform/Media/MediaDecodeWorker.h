#pragma once
// The demux and decode loop of one media source, run on its own thread:
// packets to the decoders, pictures to BGRA frames in the source's queue,
// audio to the sink, seeks to the key frame before the target then decoded
// forward. Every failure ends the loop as the source's error.
#include "Platform/Media/AudioConverter.h"
#include "Platform/Media/MediaInput.h"
#include "Platform/Media/MediaSourceState.h"
#include "Platform/Media/StreamDecoder.h"
#include "Platform/Media/VideoConverter.h"

#include <memory>
#include <vector>

struct AVFrame;
struct AVPacket;

namespace Media {

class MediaDecodeWorker {
public:
    // Takes the opened input; audio is decoded only when audioRate > 0.
    MediaDecodeWorker(std::shared_ptr<MediaSourceState> state, std::unique_ptr<MediaInput> input,
        int32_t audioRate);
    ~MediaDecodeWorker();
    MediaDecodeWorker(const MediaDecodeWorker&) = delete;
    MediaDecodeWorker& operator=(const MediaDecodeWorker&) = delete;

    // The thread's body; never throws.
    void Run();

private:
    enum class Step { Continue, Stop, WaitBriefly };

    void Loop();
    Step Next();
    void StartSeek(double target);
    void Decode(const AVPacket* packet, bool isVideo);
    void TakePictures();
    // False when a seek came meanwhile (the picture is dropped).
    bool QueuePicture(const AVFrame* picture, double seconds);
    void TakeAudio();
    bool DeliverAudio();
    void Fail(const std::string& text);

    std::shared_ptr<MediaSourceState> state_;
    std::unique_ptr<MediaInput> input_;
    std::unique_ptr<StreamDecoder> video_;
    std::unique_ptr<StreamDecoder> audio_;
    VideoConverter pictures_;
    std::unique_ptr<AudioConverter> sound_;
    AVPacket* packet_ = nullptr;
    // The last picture skipped on the way to a seek's target, and whether
    // one was queued since.
    AVFrame* lastSkipped_ = nullptr;
    bool pictureSinceSeek_ = false;
    std::vector<float> pendingAudio_;
    size_t pendingOffset_ = 0;
    // Frames before this time are decoded but not delivered (after a seek).
    double skipBefore_ = 0.0;
    uint64_t seekCount_ = 0;
    bool atEnd_ = false;
};

} // namespace Media
