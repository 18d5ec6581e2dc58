#pragma once
// A demuxer over one media source, opened under a protocol and a demuxer
// whitelist: a source from the network reaches only http and https, a local
// one also its files; no demuxer that opens further files (playlists, concat
// scripts) and no side channel (concat:, subfile:, data:) is reachable. The
// capture device (v4l2) is reached only when asked for by that origin, and
// then nothing else is. http and https are read through the engine's own
// transfer (HttpMediaReader), never FFmpeg's, so a video's peer is checked
// as every other download's is.
// Blocking reads end once the stop flag is set; opening also ends at its
// time-out, and a network read that stalls fails. Raises MediaError.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Media/MediaLimits.h"

struct AVFormatContext;
struct AVInputFormat;
struct AVIOContext;
struct AVStream;
struct AVPacket;

namespace Media {

class HttpMediaReader;

enum class MediaOrigin {
    // Only http and https.
    Network,
    // Also files of the machine.
    Local,
    // The URL is a video capture device's path, read through v4l2 only.
    CaptureDevice,
};

class MediaInput {
public:
    // The flag must outlive the input.
    explicit MediaInput(const std::atomic<bool>& stop);
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    // A PEM file of the certificates trusted instead of the system's for
    // https; empty (the default) for the system's. Before opening.
    void SetTrustedCertificates(std::string path) { trustedCertificates_ = std::move(path); }
    // Opens and probes a URL or a path, within the time given.
    void OpenUrl(const std::string& url, MediaOrigin origin, std::chrono::milliseconds timeout = kOpenTimeout);
    // Opens and probes bytes in memory, which must outlive the input.
    void OpenBytes(const uint8_t* bytes, size_t size);

    // The chosen streams, or null.
    AVStream* GetVideoStream() const { return video_; }
    AVStream* GetAudioStream() const { return audio_; }
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    // 0 when unknown.
    double GetDurationSeconds() const;
    // Where the media's time starts, in seconds (stream times are shown
    // relative to it).
    double GetStartSeconds() const { return startSeconds_; }

    // The next packet; false at the end. Raises on a read error (also when
    // the read was abandoned for a stop).
    bool ReadPacket(AVPacket* packet);
    // To the last key frame at or before the time (seconds from the start).
    void SeekBefore(double seconds);
    // A capture device: it shows what it sees now and has no time to seek to.
    bool IsLive() const { return live_; }

    // The demuxers a media file or stream may use.
    static const char* AllowedFormats();
    // Those of the origin: the capture device's alone for CaptureDevice.
    static const char* AllowedFormats(MediaOrigin origin);
    static const char* AllowedProtocols(MediaOrigin origin);
    static constexpr const char* kCaptureFormat = "v4l2";

private:
    // FFmpeg's interrupt callback: the stop flag, or the open's deadline.
    static int IsStopping(void* input);
    bool IsPastOpenDeadline() const;
    static const AVInputFormat* CaptureFormat();
    AVFormatContext* NewContext();
    void Probe();
    void CheckVideoSize(const AVStream* stream) const;
    // Raises "what: why", why being the transfer's reason when a network
    // read failed, else FFmpeg's text for the code.
    [[noreturn]] void Raise(const std::string& what, int ffmpegCode) const;

    const std::atomic<bool>& stop_;
    // Steady-clock ticks; 0 while no open runs.
    std::atomic<int64_t> openDeadline_{0};
    AVFormatContext* context_ = nullptr;
    AVIOContext* memoryIo_ = nullptr;
    struct MemoryReader;
    MemoryReader* memory_ = nullptr;
    std::unique_ptr<HttpMediaReader> http_;
    std::string trustedCertificates_;
    AVStream* video_ = nullptr;
    AVStream* audio_ = nullptr;
    double startSeconds_ = 0.0;
    const char* allowedFormats_ = AllowedFormats();
    bool live_ = false;
};

} // namespace Media
