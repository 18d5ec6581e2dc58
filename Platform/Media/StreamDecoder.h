#pragma once
// A decoder opened for one stream, fed packets and drained frame by frame.
// Broken packets are skipped; too many in a row make it give up. Raises
// MediaError.
#include <cstdint>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace Media {

class StreamDecoder {
public:
    explicit StreamDecoder(const AVStream* stream);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // A packet of the stream; null starts draining.
    void Send(const AVPacket* packet);
    // The next decoded frame (valid until the next call); null when the
    // decoder needs more input or is drained.
    const AVFrame* Receive();
    bool IsDrained() const { return drained_; }
    // Forgets what is buffered (after a seek).
    void Flush();
    // The frame's time in seconds from the media's start.
    double SecondsOf(const AVFrame* frame, double mediaStartSeconds) const;
    double GetFrameSeconds() const { return frameSeconds_; }

private:
    void CountError(int code);

    AVCodecContext* context_ = nullptr;
    AVFrame* frame_ = nullptr;
    double timeBase_ = 0.0;
    double frameSeconds_ = 0.0;
    int32_t errorsInRow_ = 0;
    bool drained_ = false;
};

} // namespace Media
