/*
 * Opens one media source through FFmpeg, picks its video and audio streams, then hands out packets
 * and seeks. OpenUrl and OpenBytes each build a context with the interrupt callback and the
 * whitelists, open it and run Probe, which checks the container and picture sizes before choosing
 * streams. The bytes come from FFmpeg's own opening of a path or device, from HttpMediaReader, or
 * from MemoryReader. ReadPacket and SeekBefore need an open that succeeded, because they use
 * context_ unchecked.
 */
#include "Platform/Media/MediaInput.h"

#include "Platform/Media/HttpMediaReader.h"
#include "Platform/Media/MediaError.h"
#include "Platform/Media/MediaLimits.h"
#include "Platform/Media/ReadContext.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <vector>

extern "C" {
#include <libavdevice/version_major.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
}

namespace Media {

namespace {

// Owns a dictionary of options until it goes.
struct Options {
    AVDictionary* entries = nullptr;
    // avformat_open_input leaves the options it did not use in the dictionary, so the rest is
    // freed here, on a return and on a throw alike.
    ~Options() { av_dict_free(&entries); }
    void Set(const char* key, const char* value) { av_dict_set(&entries, key, value, 0); }
};

void RegisterCaptureDevices()
{
    // The device library brings FFmpeg's filters and fifty more libraries
    // with it, so it is loaded only for a capture, never by every program
    // that plays a video. It stays loaded: its demuxers are FFmpeg's now.
    void* library = dlopen("libavdevice.so." AV_STRINGIFY(LIBAVDEVICE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    // A missing library raises nothing here; CaptureFormat raises when it then finds no demuxer.
    if (!library)
        return;
    using Register = void (*)();
    if (auto registerAll = reinterpret_cast<Register>(dlsym(library, "avdevice_register_all")))
        registerAll();
}

} // namespace

// Serves FFmpeg's reads from a buffer it does not own. The position stays between 0 and size: Read
// advances by no more than what is left, and Seek refuses targets outside.
struct MediaInput::MemoryReader {
    const uint8_t* bytes = nullptr;
    int64_t size = 0;
    int64_t position = 0;

    static int Read(void* opaque, uint8_t* buffer, int capacity)
    {
        auto* reader = static_cast<MemoryReader*>(opaque);
        const int64_t left = reader->size - reader->position;
        if (left <= 0)
            return AVERROR_EOF;
        // With size 100, position 90 and capacity 32, 10 bytes are copied and the next call
        // reports the end.
        const int64_t count = std::min<int64_t>(left, capacity);
        std::memcpy(buffer, reader->bytes + reader->position, static_cast<size_t>(count));
        reader->position += count;
        return static_cast<int>(count);
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* reader = static_cast<MemoryReader*>(opaque);
        // FFmpeg asks for the size through the seek callback; the position must not move for it.
        if (whence & AVSEEK_SIZE)
            return reader->size;
        int64_t base = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = reader->position; break;
        case SEEK_END: base = reader->size; break;
        default: return AVERROR(EINVAL);
        }
        // Bounded before the addition, so that base + offset cannot overflow for a buffer smaller
        // than half the range.
        if (offset > INT64_MAX / 2 || offset < -(INT64_MAX / 2))
            return AVERROR(EINVAL);
        const int64_t target = base + offset;
        // The end itself is a valid target. With size 100 and position 40, SEEK_CUR by -50 gives
        // -10 and is refused.
        if (target < 0 || target > reader->size)
            return AVERROR(EINVAL);
        reader->position = target;
        return target;
    }
};

MediaInput::MediaInput(const std::atomic<bool>& stop)
    : stop_(stop)
{
    // FFmpeg reports every damaged packet on stderr; a failure reaches the
    // source's error instead.
    static std::once_flag quiet;
    // The log level belongs to the whole process, so setting it once serves every input.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
}

MediaInput::~MediaInput()
{
    // The order matters: closing the demuxer may still use its I/O context, so the context goes
    // first, then the readers behind it, and memory_ after the memoryIo_ that points to it.
    avformat_close_input(&context_);
    http_.reset();
    FreeReadContext(memoryIo_);
    delete memory_;
}

const char* MediaInput::AllowedFormats()
{
    // Demuxers that read only the one stream they are given.
    return "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpeg,mpegts,ogg,flv,asf,mp3,wav";
}

const char* MediaInput::AllowedFormats(MediaOrigin origin)
{
    return origin == MediaOrigin::CaptureDevice ? kCaptureFormat : AllowedFormats();
}

const char* MediaInput::AllowedProtocols(MediaOrigin origin)
{
    switch (origin) {
    case MediaOrigin::Local:
        return "file";
    case MediaOrigin::CaptureDevice:
        // The device is opened by its demuxer itself, through no protocol.
        return "";
    case MediaOrigin::Network:
        break;
    }
    // http and https are read through HttpMediaReader, never by FFmpeg.
    return "";
}

const AVInputFormat* MediaInput::CaptureFormat()
{
    // The devices join FFmpeg's demuxers only here, so no other path can
    // even name them.
    static std::once_flag registered;
    // Runs once per process, so a load that failed is not tried again by a later capture.
    std::call_once(registered, [] { RegisterCaptureDevices(); });
    const AVInputFormat* format = av_find_input_format(kCaptureFormat);
    if (!format)
        ThrowMediaError("video capture is not available");
    return format;
}

int MediaInput::IsStopping(void* input)
{
    const auto* self = static_cast<const MediaInput*>(input);
    // Non-zero makes FFmpeg abandon a blocking call. HttpMediaReader's shouldStop asks here too,
    // so both ways of reading end by the same rule.
    return self->stop_.load() || self->IsPastOpenDeadline() ? 1 : 0;
}

bool MediaInput::IsPastOpenDeadline() const
{
    // Loaded once, so the test for 0 and the comparison see the same value.
    const int64_t deadline = openDeadline_.load();
    return deadline != 0 && std::chrono::steady_clock::now().time_since_epoch().count() >= deadline;
}

AVFormatContext* MediaInput::NewContext()
{
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        ThrowMediaError("out of memory");
    // Set before the open, so that opening and probing can be interrupted as well as later reads.
    context->interrupt_callback.callback = &MediaInput::IsStopping;
    context->interrupt_callback.opaque = this;
    return context;
}

void MediaInput::OpenUrl(const std::string& url, MediaOrigin origin, std::chrono::milliseconds timeout)
{
    if (context_)
        ThrowMediaError("the media is already open");
    // A null format lets FFmpeg detect the container from the content, within the format
    // whitelist.
    const AVInputFormat* format = origin == MediaOrigin::CaptureDevice ? CaptureFormat() : nullptr;
    Options options;
    options.Set("protocol_whitelist", AllowedProtocols(origin));
    options.Set("format_whitelist", AllowedFormats(origin));
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    openDeadline_.store(deadline.time_since_epoch().count());
    // Clears the deadline on every way out, a throw included. Left set, it would make IsStopping
    // abort all reads once that time had passed.
    struct EndOfOpen {
        std::atomic<int64_t>& deadline;
        ~EndOfOpen() { deadline.store(0); }
    } endOfOpen{openDeadline_};
    AVFormatContext* context = NewContext();
    if (origin != MediaOrigin::CaptureDevice && HttpMediaReader::Reads(url)) {
        HttpMediaReader::Settings settings;
        settings.trustedCertificates = trustedCertificates_;
        settings.shouldStop = [this] { return IsStopping(this) != 0; };
        settings.stallTime = kReadTimeout;
        http_ = std::make_unique<HttpMediaReader>(url, std::move(settings));
        try {
            http_->Open();
        } catch (const MediaError&) {
            // The context has not reached avformat_open_input yet, so nobody else frees it.
            avformat_free_context(context);
            // The deadline ends the transfer through shouldStop, so the time-out is named here
            // instead of the transfer's own reason.
            if (IsPastOpenDeadline())
                ThrowMediaError("the media did not open in time");
            throw;
        }
        context->pb = http_->GetContext();
        // Marks the I/O context as the caller's: avformat_close_input leaves it alone and http_
        // frees it.
        context->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    const int result = avformat_open_input(&context, url.c_str(), format, &options.entries);
    // On failure avformat_open_input has already freed the context, so there is nothing to release
    // here.
    if (result < 0 && IsPastOpenDeadline())
        ThrowMediaError("the media did not open in time", result);
    if (result < 0)
        Raise("the media does not open", result);
    // Stored before probing, so that the destructor closes it when Probe raises.
    context_ = context;
    allowedFormats_ = AllowedFormats(origin);
    live_ = origin == MediaOrigin::CaptureDevice;
    try {
        Probe();
    } catch (const MediaError&) {
        if (IsPastOpenDeadline())
            ThrowMediaError("the media did not open in time");
        throw;
    }
}

void MediaInput::Raise(const std::string& what, int ffmpegCode) const
{
    // FFmpeg's code says little about a failed transfer, so the reader's reason takes its place
    // when there is one.
    if (http_ && !http_->GetFailure().empty())
        ThrowMediaError(what + ": " + http_->GetFailure());
    ThrowMediaError(what, ffmpegCode);
}

void MediaInput::OpenBytes(const uint8_t* bytes, size_t size)
{
    if (context_)
        ThrowMediaError("the media is already open");
    // Kept in members from the start, so the destructor frees both the reader and its context if
    // the open fails. The bytes are not copied.
    memory_ = new MemoryReader{bytes, static_cast<int64_t>(size), 0};
    memoryIo_ = NewReadContext(memory_, &MemoryReader::Read, &MemoryReader::Seek);
    Options options;
    options.Set("format_whitelist", AllowedFormats());
    options.Set("protocol_whitelist", "");
    AVFormatContext* context = NewContext();
    context->pb = memoryIo_;
    // No URL is given: the data comes through pb alone.
    const int result = avformat_open_input(&context, nullptr, nullptr, &options.entries);
    if (result < 0)
        ThrowMediaError("the media does not open", result);
    context_ = context;
    Probe();
}

void MediaInput::CheckVideoSize(const AVStream* stream) const
{
    // Zero passes, since a size may still be unknown before the streams are probed; Probe refuses
    // it afterwards.
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->width > kMaxVideoSide || parameters->height > kMaxVideoSide || parameters->width < 0
        || parameters->height < 0)
        ThrowMediaError("the video is larger than " + std::to_string(kMaxVideoSide) + " pixels a side");
}

void MediaInput::Probe()
{
    // The demuxer's own whitelist check, made again: nothing else may read.
    if (!context_->iformat || av_match_list(context_->iformat->name, allowedFormats_, ',') <= 0)
        ThrowMediaError("the media's container is not allowed");
    for (unsigned i = 0; i < context_->nb_streams; ++i) {
        if (context_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            CheckVideoSize(context_->streams[i]);
    }
    // The decoders that probing opens refuse larger pictures too.
    const std::string maxPixels = std::to_string(int64_t{kMaxVideoSide} * kMaxVideoSide);
    // FFmpeg expects one dictionary for each stream known at the call. They are freed before the
    // result is checked, so a failure leaks none.
    std::vector<AVDictionary*> streamOptions(context_->nb_streams, nullptr);
    for (AVDictionary*& entry : streamOptions)
        av_dict_set(&entry, "max_pixels", maxPixels.c_str(), 0);
    const int result = avformat_find_stream_info(context_, streamOptions.data());
    for (AVDictionary*& entry : streamOptions)
        av_dict_free(&entry);
    if (result < 0)
        Raise("the media's streams are not recognised", result);

    const int videoIndex = av_find_best_stream(context_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex >= 0) {
        video_ = context_->streams[videoIndex];
        // Checked again because probing may have filled in or changed the size.
        CheckVideoSize(video_);
        if (video_->codecpar->width == 0 || video_->codecpar->height == 0)
            ThrowMediaError("the video has no size");
    }
    // Passing the video stream makes FFmpeg prefer audio of the same program.
    const int audioIndex = av_find_best_stream(context_, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    if (audioIndex >= 0)
        audio_ = context_->streams[audioIndex];
    if (!video_ && !audio_)
        ThrowMediaError("the media has neither video nor audio");
    // The start is in AV_TIME_BASE units: 1500000 becomes 1.5 seconds. An unknown or negative
    // start leaves 0.
    if (context_->start_time != AV_NOPTS_VALUE && context_->start_time > 0)
        startSeconds_ = static_cast<double>(context_->start_time) / AV_TIME_BASE;
}

int32_t MediaInput::GetWidth() const
{
    return video_ ? video_->codecpar->width : 0;
}

int32_t MediaInput::GetHeight() const
{
    return video_ ? video_->codecpar->height : 0;
}

double MediaInput::GetDurationSeconds() const
{
    if (!context_ || context_->duration == AV_NOPTS_VALUE || context_->duration <= 0)
        return 0.0;
    return static_cast<double>(context_->duration) / AV_TIME_BASE;
}

bool MediaInput::ReadPacket(AVPacket* packet)
{
    const int result = av_read_frame(context_, packet);
    // Only the true end returns false; other errors, an abandoned read among them, raise, so a
    // broken transfer is not taken for the end.
    if (result == AVERROR_EOF)
        return false;
    if (result < 0)
        Raise("the media could not be read", result);
    return true;
}

void MediaInput::SeekBefore(double seconds)
{
    // The caller counts from the media's start, FFmpeg from its own zero: with a start of 1.5, a
    // seek to 10 becomes 11.5, or timestamp 11500000. The upper bound keeps the conversion to an
    // integer in range.
    const double target = std::clamp(seconds + startSeconds_, 0.0, 1.0e9);
    const auto timestamp = static_cast<int64_t>(target * AV_TIME_BASE);
    // The target is also the latest time allowed, so the demuxer lands at or before it and the
    // worker can decode forward. If this is refused, the older backward seek is tried.
    int result = avformat_seek_file(context_, -1, INT64_MIN, timestamp, timestamp, 0);
    if (result < 0)
        result = av_seek_frame(context_, -1, timestamp, AVSEEK_FLAG_BACKWARD);
    if (result < 0)
        Raise("the media cannot seek", result);
}

} // namespace Media
